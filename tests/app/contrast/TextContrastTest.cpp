// The whole-screen text contrast check (tests/support/TextContrast.h) on
// small windows of known colours: what it reads, what it leaves alone, and
// the table it fails with.

#include "tests/support/Screenshot.h"
#include "tests/support/TextContrast.h"

#include "platform/views/Button.h"
#include "platform/views/PaintedText.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextField.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kova::test {
namespace {

const QColor kTeal(19, 178, 196);

QString colourSheet(const QColor &ink, const QColor &background = Qt::transparent)
{
    return QStringLiteral("color: %1; background: %2;").arg(ink.name(QColor::HexArgb), background.name(QColor::HexArgb));
}

QFont pixelFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A window filled with one colour, or with a picture drawn behind its children.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(std::function<void(QPainter &, const QRect &)> paint) : m_paint(std::move(paint))
    {
        resize(320, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

std::unique_ptr<Backdrop> filled(const QColor &colour)
{
    return std::make_unique<Backdrop>([colour](QPainter &p, const QRect &r) { p.fillRect(r, colour); });
}

QLabel *labelOn(QWidget *parent, const QString &text, const QColor &ink, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(colourSheet(ink));
    label->setGeometry(20, 40, 280, 60);
    return label;
}

QList<TextReading> readingsOf(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
    return textReadings(window, screenImage(window));
}

struct SizeCase
{
    const char *name;
    QColor ink;
    QColor background;
    int pixels;
    bool bold;
    double ratio; // the colours' contrast
    bool readable;
};

class TextContrastBySize : public ::testing::TestWithParam<SizeCase>
{
};

// The drawn pixels give the colours' own contrast, held to the threshold of
// the text's size and weight.
TEST_P(TextContrastBySize, ReadsTheColoursAndHoldsThemToTheSizesThreshold)
{
    const SizeCase &c = GetParam();
    auto window = filled(c.background);
    labelOn(window.get(), QStringLiteral("Total Time"), c.ink, pixelFont(c.pixels, c.bold));
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings.at(0).ink, c.ink);
    EXPECT_EQ(readings.at(0).background, c.background);
    EXPECT_NEAR(readings.at(0).ratio, c.ratio, 0.01);
    EXPECT_EQ(readings.at(0).readable(), c.readable) << "needs " << readings.at(0).needed;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextContrastBySize,
    ::testing::Values(SizeCase{"WhiteOnTealBody", Qt::white, kTeal, 17, true, 2.56, false},
                      SizeCase{"WhiteOnTealLarge", Qt::white, kTeal, 28, false, 2.56, false},
                      SizeCase{"GreyOnWhiteBody", QColor(0x76, 0x76, 0x76), Qt::white, 15, false, 4.54, true},
                      SizeCase{"LighterGreyBody", QColor(0x88, 0x88, 0x88), Qt::white, 15, false, 3.54, false},
                      SizeCase{"LighterGreyBoldAt18", QColor(0x88, 0x88, 0x88), Qt::white, 18, true, 3.54, false},
                      SizeCase{"LighterGreyBoldAt19", QColor(0x88, 0x88, 0x88), Qt::white, 19, true, 3.54, true},
                      SizeCase{"LighterGreyAt23", QColor(0x88, 0x88, 0x88), Qt::white, 23, false, 3.54, false},
                      SizeCase{"LighterGreyAt24", QColor(0x88, 0x88, 0x88), Qt::white, 24, false, 3.54, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A button that draws its title under a black icon, where a centred title
// would stand.
class TitleUnderIconButton : public platform::ui::Button
{
public:
    using Button::Button;

    QRect titleRectForContentRect(const QRect &contentRect) const override
    {
        return QRect(0, contentRect.height() - 30, contentRect.width(), 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kTeal);
        painter.fillRect(QRect(width() / 2 - 30, 10, 60, 60), Qt::black);
        painter.setPen(Qt::white);
        painter.setFont(titleFont());
        painter.drawText(titleRectForContentRect(rect()), Qt::AlignCenter, currentTitle());
    }
};

// A widget that paints its title itself, on teal, and says where.
class PaintedTitle : public QWidget, public platform::ui::PaintsOwnText
{
public:
    using QWidget::QWidget;

    QList<platform::ui::PaintedText> paintedTexts() const override
    {
        const QFontMetrics metrics(font());
        return {{QStringLiteral("Register Now"),
                 metrics.boundingRect(rect(), Qt::AlignCenter, QStringLiteral("Register Now")), font()}};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kTeal);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Register Now"));
    }
};

struct KindCase
{
    const char *name;
    std::function<void(QWidget *)> add;
};

class TextContrastKinds : public ::testing::TestWithParam<KindCase>
{
};

// Each kind of text is found where it is drawn: white on teal reads 2.56.
TEST_P(TextContrastKinds, FindsTheTextWhereItIsDrawn)
{
    auto window = filled(Qt::black);
    GetParam().add(window.get());
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings.at(0).text, QStringLiteral("Register Now"));
    EXPECT_EQ(readings.at(0).background, kTeal);
    EXPECT_NEAR(readings.at(0).ratio, 2.56, 0.1) << "ink " << qPrintable(readings.at(0).ink.name());
    EXPECT_FALSE(readings.at(0).readable());
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, TextContrastKinds,
    ::testing::Values(
        KindCase{"LabelAtTheRightOfItsBox",
                 [](QWidget *w) {
                     QLabel *label = labelOn(w, QStringLiteral("Register Now"), Qt::white, pixelFont(15, false));
                     label->setStyleSheet(colourSheet(Qt::white, kTeal));
                     label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
                 }},
        KindCase{"WrappedLabel",
                 [](QWidget *w) {
                     QLabel *label = labelOn(w, QStringLiteral("Register Now"), Qt::white, pixelFont(15, false));
                     label->setStyleSheet(colourSheet(Qt::white, kTeal));
                     label->setWordWrap(true);
                     label->setGeometry(20, 40, 60, 60);
                 }},
        KindCase{"ButtonTitle",
                 [](QWidget *w) {
                     auto *button = new platform::ui::Button(w);
                     button->setTitle(QStringLiteral("Register Now"));
                     button->setTitleColor(Qt::white);
                     button->setBackgroundColor(kTeal);
                     button->setGeometry(20, 40, 200, 44);
                 }},
        KindCase{"RichTextLargerThanItsLabelsFont",
                 [](QWidget *w) {
                     QLabel *label = labelOn(w, QString(), Qt::white, pixelFont(13, false));
                     label->setTextFormat(Qt::RichText);
                     label->setText(QStringLiteral("<span style=\"font-size:40px\">Register Now</span>"));
                     label->setStyleSheet(colourSheet(Qt::white, kTeal));
                     label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                 }},
        KindCase{"ButtonTitleUnderItsIcon",
                 [](QWidget *w) {
                     auto *button = new TitleUnderIconButton(w);
                     button->setTitle(QStringLiteral("Register Now"));
                     button->setGeometry(20, 20, 150, 110);
                 }},
        KindCase{"TextView",
                 [](QWidget *w) {
                     auto *view = new QTextEdit(w);
                     view->setReadOnly(true);
                     view->setFrameShape(QFrame::NoFrame);
                     view->setStyleSheet(QStringLiteral("QTextEdit { color: white; background: %1; }")
                                             .arg(kTeal.name()));
                     view->setFont(pixelFont(15, false));
                     view->setPlainText(QStringLiteral("Register Now"));
                     view->setGeometry(20, 40, 200, 60);
                 }},
        KindCase{"TextAWidgetPaints",
                 [](QWidget *w) {
                     auto *painted = new PaintedTitle(w);
                     painted->setFont(pixelFont(15, false));
                     painted->setGeometry(20, 40, 200, 44);
                 }},
        KindCase{"FieldPlaceholder", [](QWidget *w) {
                     auto *field = new platform::ui::TextField(w);
                     field->setPlaceholderText(QStringLiteral("Register Now"));
                     QPalette palette = field->palette();
                     palette.setColor(QPalette::Base, kTeal);
                     palette.setColor(QPalette::PlaceholderText, Qt::white);
                     field->setPalette(palette);
                     field->setFrame(false);
                     field->setGeometry(20, 40, 200, 36);
                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// A text nobody can see is not read (covered whole or half, disabled,
// hidden, out of its parent's sight, cut in half by the edge of the widget
// or text view that draws it, or not drawn for an image); the one in sight
// is.
TEST(TextContrast, LeavesAloneTextsNobodySees)
{
    auto window = filled(kTeal);
    window->resize(320, 440);
    labelOn(window.get(), QStringLiteral("Under a panel"), Qt::white, pixelFont(15, false));
    auto *panel = new QWidget(window.get());
    panel->setAutoFillBackground(true);
    panel->setGeometry(10, 30, 300, 80);
    QLabel *disabled = labelOn(window.get(), QStringLiteral("Disabled"), Qt::white, pixelFont(15, false));
    disabled->setGeometry(20, 120, 280, 40);
    disabled->setEnabled(false);
    QLabel *hidden = labelOn(window.get(), QStringLiteral("Hidden"), Qt::white, pixelFont(15, false));
    hidden->setGeometry(20, 170, 280, 40);
    hidden->hide();
    auto *clip = new QWidget(window.get());
    clip->setGeometry(0, 220, 320, 30);
    labelOn(clip, QStringLiteral("Scrolled away"), Qt::white, pixelFont(15, false))->move(0, 40);
    labelOn(window.get(), QStringLiteral("In sight"), Qt::white, pixelFont(15, false))->setGeometry(20, 270, 280, 40);
    // Half under a bar drawn over it.
    labelOn(window.get(), QStringLiteral("Under the bar"), Qt::white, pixelFont(15, false))->setGeometry(20, 330, 280, 24);
    auto *bar = new QWidget(window.get());
    bar->setAutoFillBackground(true);
    bar->setGeometry(0, 345, 320, 15);
    // A segment that shows an image in place of its title.
    auto *radios = new platform::ui::SegmentedControl({QStringLiteral("mi")}, window.get());
    radios->setImage(QImage(20, 20, QImage::Format_ARGB32_Premultiplied), 0);
    radios->setGeometry(240, 250, 60, 20);
    // A painted text whose widget shows only its upper half (a wheel's row
    // slipping past its edge), and a text view's line cut as much by the
    // view's bottom.
    auto *painted = new PaintedTitle(window.get());
    painted->setFont(pixelFont(15, false));
    painted->setGeometry(20, 380, 200, 8);
    auto *view = new QTextEdit(window.get());
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral("QTextEdit { color: white; background: %1; }").arg(kTeal.name()));
    view->document()->setDocumentMargin(0);
    view->setFont(pixelFont(15, false));
    view->setPlainText(QStringLiteral("Half a line"));
    view->setGeometry(20, 410, 200, 9);
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings.at(0).text, QStringLiteral("In sight"));
}

// Over art the background is taken where the text reads worst: white over
// a picture dark on the left and pale on the right.
TEST(TextContrast, TextOverArtReadsAtItsPalestPart)
{
    Backdrop window([](QPainter &p, const QRect &r) {
        p.fillRect(r, QColor(20, 20, 20));
        p.fillRect(QRect(r.center().x(), 0, r.width() / 2, r.height()), QColor(230, 230, 230));
    });
    QLabel *label = labelOn(&window, QStringLiteral("Searching for GPS"), Qt::white, pixelFont(15, false));
    label->setAlignment(Qt::AlignCenter);
    const QList<TextReading> readings = readingsOf(window);
    ASSERT_EQ(readings.size(), 1);
    EXPECT_LT(readings.at(0).ratio, 1.3);
}

// Each run of a rich text is read on its own: a letter in another colour
// reads on its own background, not by the label's strongest ink.
TEST(TextContrast, ReadsEachRunOfARichText)
{
    const QColor purple(0x5b, 0x2a, 0x86);
    const QColor magenta(0xd0, 0x4e, 0xd6);
    auto window = filled(purple);
    QLabel *title = labelOn(window.get(), QString(), Qt::white, pixelFont(32, false));
    title->setTextFormat(Qt::RichText);
    title->setText(QStringLiteral("<span style=\"color:#ffffff\">5</span><span style=\"color:%1\">K </span>"
                                  "<span style=\"color:#ffffff\">Events</span>")
                       .arg(magenta.name()));
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 3);
    EXPECT_EQ(readings.at(1).text, QStringLiteral("K"));
    EXPECT_NEAR(readings.at(1).ratio, contrastRatio(magenta, purple), 0.1);
    EXPECT_FALSE(readings.at(1).readable());
    EXPECT_TRUE(readings.at(0).readable()) << "the white 5";
    EXPECT_TRUE(readings.at(2).readable()) << "the white Events";
}

// A label faded by an opacity effect, yet in sight, is read as it shows:
// white at 30 % on black reads far below white's own contrast.
TEST(TextContrast, ReadsALabelUnderAFadeThatStillShows)
{
    auto window = filled(Qt::black);
    QLabel *label = labelOn(window.get(), QStringLiteral("Total Time"), Qt::white, pixelFont(15, false));
    auto *fade = new QGraphicsOpacityEffect(label);
    fade->setOpacity(0.3);
    label->setGraphicsEffect(fade);
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 1);
    EXPECT_LT(readings.at(0).ratio, 4.5);
    EXPECT_FALSE(readings.at(0).readable());
}

// Small type is held to its strokes as drawn and to a margin on its colour;
// large type's strokes show its colour whole.
TEST(TextContrast, ReadsSmallTextByItsStrokes)
{
    const QColor grey(0x76, 0x76, 0x76); // 4.54 on white
    auto window = filled(Qt::white);
    window->resize(320, 200);
    labelOn(window.get(), QStringLiteral("Locked badge"), grey, pixelFont(12, false))->setGeometry(20, 20, 280, 30);
    labelOn(window.get(), QStringLiteral("Total Time"), grey, pixelFont(40, true))->setGeometry(20, 80, 280, 60);
    const QList<TextReading> readings = readingsOf(*window);
    ASSERT_EQ(readings.size(), 2);
    const TextReading &small = readings.at(0), &large = readings.at(1);
    EXPECT_NEAR(small.ratio, 4.54, 0.05);
    EXPECT_EQ(small.needed, 4.7) << "a margin on the colour of type under 14 px";
    EXPECT_LT(small.strokeRatio, 4.5) << "thin strokes do not show the full colour";
    EXPECT_FALSE(small.readable());
    EXPECT_NEAR(large.strokeRatio, large.ratio, 0.05);
    EXPECT_TRUE(large.readable());
}

// The failure names the screen and lists each text with its colours.
TEST(TextContrast, FailsWithATableOfTheTextsBelowThreshold)
{
    auto window = filled(kTeal);
    labelOn(window.get(), QStringLiteral("Total Time"), Qt::white, pixelFont(15, false));
    window->show();
    QCoreApplication::processEvents();
    const QImage shot = screenImage(*window);
    EXPECT_NONFATAL_FAILURE(
        expectReadableTexts(*window, shot, QStringLiteral("/b/screenshots/fixture/teal.png")),
        "fixture/teal.png\t2.56\t4.5\t2.56 (4.5)\t#ffffff on #13b2c4\t\"Total Time\"\tQLabel");
    auto readable = filled(Qt::white);
    labelOn(readable.get(), QStringLiteral("Total Time"), Qt::black, pixelFont(15, false));
    readable->show();
    QCoreApplication::processEvents();
    expectReadableTexts(*readable, screenImage(*readable), QStringLiteral("/b/screenshots/fixture/white.png"));
}

} // namespace
} // namespace kova::test
