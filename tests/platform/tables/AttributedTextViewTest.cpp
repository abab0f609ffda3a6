/*
 * Checks a text view that shows styled text with links: taps and drags, container inset, link
 * colour, line spacing and the accessible name. The fixture shows a small view before each test
 * and collects reported links in taps, which the gesture tests check. Character rectangles from
 * the view tell the tests where to press and which pixels to look at.
 */
#include "platform/tables/AttributedTextView.h"
#include "platform/text/SystemFont.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

using namespace platform::ui;

namespace {

struct TappedLink
{
    QUrl url;
    TextRange range;
};

// A 200 x 60 view of a styled text with two links.
class TextViewTest : public ::testing::Test
{
protected:
    AttributedTextView view;
    QList<TappedLink> taps;
    // Declared before the two ranges because their initialisers search it, and members are
    // initialised in declaration order.
    const QString plain = QStringLiteral("Visit the Example site or read the terms.\n"
                                         "Second paragraph of text that wraps across a few lines of the view.");
    // "Example site" starts at index 10 and is 12 characters long; the length is written by hand
    // and has to follow the wording.
    const TextRange siteRange{plain.indexOf(QStringLiteral("Example site")), 12};
    const TextRange termsRange{plain.indexOf(QStringLiteral("terms")), 5};

    void SetUp() override
    {
        MutableAttributedString text(plain, {{TextAttribute::Font, systemFontOfSize(14)},
                                             {TextAttribute::ForegroundColor, QColor(Qt::black)}});
        // One link is stored as a QUrl and the other as a string; the tap test expects both to be
        // reported as a QUrl.
        text.addAttribute(TextAttribute::Link, QUrl(QStringLiteral("https://www.example.com/")), siteRange);
        text.addAttribute(TextAttribute::Link, QStringLiteral("https://www.example.com/terms"), termsRange);
        view.setAttributedText(text);
        view.setGeometry(0, 0, 200, 60);
        view.setLinkHandler([this](const QUrl &url, TextRange range) { taps << TappedLink{url, range}; });
        view.show();
        QCoreApplication::processEvents();
    }

    // In the view's own coordinates, so tapAt() and the drag test map it to the viewport before
    // sending events there.
    QPoint centreOf(qsizetype index) const { return view.rectForCharacter(index).center(); }
    // A tap as the user makes it: press and release on the viewport.
    void tapAt(QPoint viewPoint)
    {
        const QPoint at = view.viewport()->mapFrom(&view, viewPoint);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(TextViewTest, ATapOnALinkReportsItsAddressAndRangeAndPlainTextReportsNothing)
{
    tapAt(centreOf(siteRange.location + 3));
    tapAt(centreOf(termsRange.location + 1));
    tapAt(centreOf(0)); // "Visit"
    // The third tap must add nothing. Stopping here on a mismatch keeps taps[1] from being read
    // out of range.
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps[0].url, QUrl(QStringLiteral("https://www.example.com/")));
    EXPECT_EQ(taps[0].range, siteRange);
    EXPECT_EQ(taps[1].url, QUrl(QStringLiteral("https://www.example.com/terms")));
    EXPECT_EQ(taps[1].range, termsRange);
}

TEST_F(TextViewTest, ADragScrollsAndOpensNoLinkWhileAPressThatLeavesTheLinkOpensNone)
{
    // The press starts on a link and moves 40 points up, so the release has to count as the end of
    // a scroll and not as a tap.
    const QPoint onLink = view.viewport()->mapFrom(&view, centreOf(siteRange.location + 3));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onLink);
    QTest::mouseMove(view.viewport(), onLink - QPoint(0, 40));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onLink - QPoint(0, 40));
    EXPECT_GT(view.contentOffsetY(), 0);
    EXPECT_TRUE(taps.isEmpty());

    // Undoes the drag's scroll before new points are taken, as the first line has to be in view
    // again.
    view.scrollToTop();
    EXPECT_EQ(view.contentOffsetY(), 0);
    const QPoint press = view.viewport()->mapFrom(&view, centreOf(siteRange.location + 1));
    const QPoint release = view.viewport()->mapFrom(&view, centreOf(0));
    // No move is sent between the two, so it is the release point, on the unlinked "Visit", that
    // must rule the link out.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, release);
    EXPECT_TRUE(taps.isEmpty());
}

TEST_F(TextViewTest, TheInsetMovesTheTextAndTheLinkColourPaintsOnlyLinks)
{
    const QRect before = view.rectForCharacter(0);
    // Top, left, bottom, right: the first character must move 15 right and 10 down.
    view.setTextContainerInset({10, 15, 0, 15});
    const QRect after = view.rectForCharacter(0);
    EXPECT_EQ(after.left() - before.left(), 15);
    EXPECT_EQ(after.top() - before.top(), 10);

    view.setLinkColor(QColor(255, 0, 0));
    const QImage shot = view.grab().toImage();
    auto hasRed = [&](const QRect &box) {
        // QRect's bottom() and right() are the last row and column inside it, hence <=.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Loose bounds let blended glyph edges count as red, while black and white pixels
                // both fail them.
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasRed(view.rectForCharacter(siteRange.location)));
    EXPECT_FALSE(hasRed(view.rectForCharacter(0)));
}

TEST_F(TextViewTest, LineSpacingFromTheParagraphStyleSeparatesLines)
{
    auto lineGap = [&](double spacing) {
        ParagraphStyle style;
        style.lineSpacing = spacing;
        view.setAttributedText(AttributedString(QStringLiteral("one\ntwo"),
                                                {{TextAttribute::Font, systemFontOfSize(14)},
                                                 {TextAttribute::ParagraphStyle, QVariant::fromValue(style)}}));
        // Index 4 is the t of "two", past "one" and the newline, so this is the distance between
        // the tops of the two lines.
        return view.rectForCharacter(4).top() - view.rectForCharacter(0).top();
    };
    // The font's line height is in both gaps and cancels out, which leaves just the added spacing.
    EXPECT_EQ(lineGap(11) - lineGap(0), 11);
}

// A screen reader names the view by the text it shows, unless the screen
// names it.
TEST_F(TextViewTest, IsNamedByItsTextUnlessNamedOtherwise)
{
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), plain);
    view.setAttributedText(AttributedString(QStringLiteral("  Kova Running Club\n")));
    // The interface fetched earlier gives the new text, without its surrounding spaces and
    // newline.
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Kova Running Club"));

    // A name that was set wins over the text, even over text set afterwards.
    view.setAccessibleName(QStringLiteral("Organizer"));
    view.setAttributedText(AttributedString(QStringLiteral("Another club")));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Organizer"));
}

} // namespace
