/*
 * Checks a button whose title, colours and background image are chosen by its current control
 * state, driven by setters, simulated mouse input and the accessibility interface. State bits
 * combine, and a look-up with no value for the present state falls back to simpler states and at
 * last to normal. The hit-area tests aim their mouse events at the window instead of the button,
 * so a click is counted only when the enlarged area passes it on. Signal spies are attached before
 * the input, as they record only what is emitted after they are built.
 */
#include "platform/views/Button.h"
#include "platform/views/HitArea.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Makes a solid square, by default far smaller than the buttons it is drawn on, so that stretching
// shows.
QImage filled(QColor color, int size = 4)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ButtonTest, TitleAndColourFollowTheStateWithPhoneFallbacks)
{
    Button button;
    button.setTitle(QStringLiteral("Start"));
    button.setTitle(QStringLiteral("Stop"), ControlStateSelected);
    button.setTitleColor(Qt::white);
    button.setTitleColor(Qt::gray, ControlStateDisabled);
    button.setTitleColor(Qt::red, ControlStateHighlighted);

    EXPECT_EQ(button.currentTitle(), QStringLiteral("Start"));
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::white));

    button.setSelected(true);
    EXPECT_EQ(button.state(), unsigned(ControlStateSelected));
    EXPECT_EQ(button.currentTitle(), QStringLiteral("Stop"));
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::white)) << "no selected colour: normal";

    // Sets the pressed state without a mouse event, adding the highlighted bit to the selected
    // one.
    button.setDown(true);
    EXPECT_EQ(button.state(), unsigned(ControlStateSelected | ControlStateHighlighted));
    // Neither property has a value for the exact combination. The colour stops at highlighted; the
    // title has none there, so the search goes on to selected.
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::red)) << "selected+highlighted falls back to highlighted";
    EXPECT_EQ(button.currentTitle(), QStringLiteral("Stop")) << "then to selected";
    button.setDown(false);

    // Selection is cleared first so that disabled stands alone: with no disabled title, the normal
    // one shows.
    button.setSelected(false);
    button.setEnabled(false);
    EXPECT_EQ(button.currentTitle(), QStringLiteral("Start"));
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::gray));

    // Clearing a state's value returns it to the fallback.
    button.setTitleColor(QColor(), ControlStateDisabled);
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::white));
}

TEST(ButtonTest, PressShowsHighlightedImagesAndReleaseClicks)
{
    QWidget window;
    window.resize(200, 200);
    auto *button = new Button(&window);
    button->setGeometry(10, 10, 80, 40);
    const Image normal(filled(Qt::blue)), pressed(filled(Qt::green));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(pressed, ControlStateHighlighted);
    window.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(button->currentBackgroundImage(), pressed);
    // The grab must come before the release, while the button is still down. An unscaled 4 by 4
    // image drawn from the top-left corner would end at pixel (3, 3), well short of (40, 20).
    EXPECT_EQ(button->grab().toImage().pixelColor(40, 20), QColor(Qt::green)) << "drawn stretched over the bounds";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(button->currentBackgroundImage(), normal);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ButtonTest, TitlesWithMarkupAreDrawnLiterallyNotAsRichText)
{
    // The painted width of "<b>x</b>" must be that of the eight characters.
    Button literal, plain;
    literal.setTitle(QStringLiteral("<b>x</b>"));
    plain.setTitle(QStringLiteral("x"));
    // Read as rich text, both titles would be a single x of about the same width. Four times is a
    // loose bound for eight characters against one, as glyph widths vary with the font.
    EXPECT_GT(literal.sizeHint().width(), plain.sizeHint().width() * 4);
}

class ButtonHitAreaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 200);
        button = new Button(&window);
        button->setGeometry(50, 50, 40, 40);
        // Negative insets grow the area: the button covers 50 to 89 on both axes, so it now
        // accepts 40 to 99 in window coordinates.
        HitArea::setEdgeInsets(button, EdgeInsets::uniform(-10));
        window.show();
    }

    QWidget window;
    // Owned by the window as its parent, so the fixture never deletes it.
    Button *button = nullptr;
};

TEST_F(ButtonHitAreaTest, EnlargedAreaAcceptsATapOutsideTheVisibleBounds)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(41, 70)); // 9 points left
    EXPECT_EQ(clicks.count(), 1);
    // One point beyond the area's left edge at 40, so the count must stay at 1.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(39, 70)); // 11 points left
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(70, 99)); // 9 points below
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ButtonHitAreaTest, PressInTheAreaAndReleaseFarAwayDoesNotClick)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(41, 70));
    EXPECT_TRUE(button->isDown());
    // The point is outside even the enlarged area, so the release ends the press without a click.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_FALSE(button->isDown()) << "the release still reached the button";
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonHitAreaTest, DisabledOrHiddenButtonUsesItsPlainBounds)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setEnabled(false);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(41, 70));
    // Enabled again before hiding, so that the second click tests the hidden state alone.
    button->setEnabled(true);
    button->hide();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(41, 70));
    EXPECT_EQ(clicks.count(), 0);
    // In the button's own coordinates this is the same point as (41, 70) in the window, asked
    // while the button is still hidden.
    EXPECT_FALSE(HitArea::contains(button, {-9, 20}, true));
}

} // namespace

// Screen readers (and the journeys) know a button by the title it shows, or
// by the accessible name a picture button is given.
TEST(ButtonAccessibilityTest, NameIsTheShownTitleUnlessOneIsGiven)
{
    Button button;
    button.setTitle(QStringLiteral("Start"));
    button.setTitle(QStringLiteral("Stop"), ControlStateSelected);
    // The interface is fetched once and kept: later reads must follow the button's state as it
    // changes. Qt's accessibility cache owns it, so the test must not delete it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Start"));
    button.setSelected(true);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Stop"));
    EXPECT_TRUE(accessible->state().selected);

    Button picture;
    picture.setAccessibleName(QStringLiteral("Pause"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picture)->text(QAccessible::Name), QStringLiteral("Pause"));
}

// A title of icon-font glyphs reads as nothing: such a button is unnamed
// until it is given a name (and the journeys fail on unnamed buttons).
TEST(ButtonAccessibilityTest, IconFontGlyphsAreNoName)
{
    Button glyph;
    // The code point lies in Unicode's private use area, which has no standard meaning to read
    // aloud.
    glyph.setTitle(QString(QChar(0xE972)));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&glyph);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString());
    glyph.setTitle(QStringLiteral("\uE92E Back"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("\uE92E Back")) << "words with the glyph";
    // Back to the bare glyph, so that the name can come only from the one given next.
    glyph.setTitle(QString(QChar(0xE972)));
    glyph.setAccessibleName(QStringLiteral("Reload"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Reload"));
}

TEST(ButtonAccessibilityTest, PressActionClicksOnlyAnEnabledButton)
{
    Button button;
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // No event loop runs in between, so the click must be emitted before the action returns.
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}
