#include "platform/text/HtmlText.h"
#include "platform/text/TextAttributes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QFont kHtmlFont(QStringLiteral("Sans"), 14);

// Markup naming a local picture and a local style sheet (which would make
// the text bold) reads without loading either, and without the script's or
// style's text; links keep their addresses as written.
TEST(HtmlTextTest, ReadsTheMarkupAndLoadsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("p.png"))));
    QFile sheet(dir.filePath(QStringLiteral("s.css")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { font-weight: bold; }");
    sheet.close();
    const QString pictureUrl = QUrl::fromLocalFile(dir.filePath(QStringLiteral("p.png"))).toString();
    const QString sheetUrl = QUrl::fromLocalFile(dir.filePath(QStringLiteral("s.css"))).toString();
    const QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\">"
                                        "<style>@import url(\"%1\");</style>"
                                        "<script>document.write('boom')</script></head><body>"
                                        "<p>Run <b>fast</b><img src=\"%2\"></p>"
                                        "<p>See <a href=\"https://race.example/info\">info</a>"
                                        " or <a href=\"javascript:alert(1)\">this</a><br>Bye</p><p></p></body></html>")
                             .arg(sheetUrl, pictureUrl);

    InertTextDocument document;
    document.setHtml(html);
    EXPECT_GT(document.refusedResources(), 0) << "the markup asked and got nothing";
    EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl(pictureUrl)).isNull());

    const AttributedString text = attributedStringFromHtml(html, kHtmlFont, Qt::black);
    EXPECT_EQ(text.string(), QStringLiteral("Run fast\nSee info or this\nBye"));
    const auto fontAt = [&](qsizetype index) { return text.attribute(TextAttribute::Font, index).value<QFont>(); };
    EXPECT_FALSE(fontAt(0).bold()) << "the style sheet was not loaded";
    EXPECT_TRUE(fontAt(4).bold());
    EXPECT_EQ(fontAt(0).pointSizeF(), 14);
    const qsizetype info = text.string().indexOf(QStringLiteral("info"));
    const qsizetype other = text.string().indexOf(QStringLiteral("this"));
    EXPECT_EQ(text.attribute(TextAttribute::Link, info).toString(), QStringLiteral("https://race.example/info"));
    EXPECT_EQ(text.attribute(TextAttribute::Link, other).toString(), QStringLiteral("javascript:alert(1)"));
    EXPECT_FALSE(text.attribute(TextAttribute::Link, 0).isValid());
}

TEST(HtmlTextTest, EmptyMarkupGivesNoTextAndALinkTagHidesNothing)
{
    // A style-sheet link outside a head keeps the text after it.
    EXPECT_EQ(attributedStringFromHtml(QStringLiteral("<link rel=\"stylesheet\" href=\"s.css\"><p>Join us</p>"),
                                       kHtmlFont, Qt::black)
                  .string(),
              QStringLiteral("Join us"));
    EXPECT_EQ(attributedStringFromHtml(QString(), kHtmlFont, Qt::black).length(), 0);
    EXPECT_EQ(attributedStringFromHtml(QStringLiteral("<p></p><br>"), kHtmlFont, Qt::black).length(), 0);
}

} // namespace
