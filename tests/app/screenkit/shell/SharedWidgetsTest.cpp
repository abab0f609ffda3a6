/*
 * Tests the shared widgets by driving their setters or key events and reading back geometry,
 * style, opacity and drawn pixels. Where a widget changes over time, a ScopedManualClock stands in
 * for real time, so a fade or a removal happens just when the test advances the clock. The
 * placeholder label is created by drawing rather than by its setter, so those tests grab the
 * widget before they look at the label. The trainer colours come from a shared manager that the
 * test resets at its end.
 */
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/CustomButton.h"
#include "app/screenkit/shell/GradientProgressView.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/views/ViewLayer.h"
#include "tests/support/TempHome.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::ui;

namespace {

// One input to setProgress with the two results it must give: the bar's width in a view 200 wide,
// and the value that progress() reports afterwards.
struct ProgressCase
{
    const char *name;
    float progress;
    int barWidth;
    float stored;
};

class GradientProgressTest : public testing::TestWithParam<ProgressCase>
{
};

TEST_P(GradientProgressTest, ClampsAndSizesTheBar)
{
    GradientProgressView view;
    view.setGeometry(0, 0, 200, 6);
    view.setProgress(GetParam().progress);
    EXPECT_EQ(view.progress(), GetParam().stored);
    ASSERT_NE(view.gradientView(), nullptr);
    EXPECT_EQ(view.gradientView()->geometry(), QRect(0, 0, GetParam().barWidth, 6));
}

// Values outside 0 to 1 are pulled to the nearer end, and 0.5 gives 200 x 0.5 = 100. NaN has a
// case of its own because it compares false with everything, so a plain range check can let it
// through; it must be stored as 0, which is also a value EXPECT_EQ can match.
INSTANTIATE_TEST_SUITE_P(GradientProgressView, GradientProgressTest,
                         testing::Values(ProgressCase{"AboveOneIsFull", 1.5f, 200, 1.0f},
                                         ProgressCase{"BelowZeroIsEmpty", -0.2f, 0, 0.0f},
                                         ProgressCase{"Half", 0.5f, 100, 0.5f},
                                         ProgressCase{"NotANumberIsEmpty", std::nanf(""), 0, 0.0f}),
                         [](const testing::TestParamInfo<ProgressCase> &info) { return info.param.name; });

TEST(GradientProgressView, BarFollowsTheTrainerAtEveryUpdate)
{
    kova::test::resetAppData();
    TrainerManager &manager = TrainerManager::sharedManager();
    manager.setCurrentTrainerType(0);
    GradientProgressView view;
    view.setGeometry(0, 0, 100, 4);
    view.setProgress(0.3f);
    const auto first = manager.currentTrainer()->controlGradientColors();
    Gradient gradient = view.gradientView()->viewStyle().gradient;
    // The bar uses just the first and last of the trainer's colours, whatever lies between them.
    // The points are fractions of the bar: left edge to right edge at mid-height.
    EXPECT_EQ(gradient.colors, (QList<QColor>{first.first(), first.last()}));
    EXPECT_EQ(gradient.startPoint, QPointF(0, 0.5));
    EXPECT_EQ(gradient.endPoint, QPointF(1, 0.5));

    manager.setCurrentTrainerType(3);
    const auto next = manager.currentTrainer()->controlGradientColors();
    // If both trainers began with the same colour, the check below could pass without the bar
    // having been recoloured.
    ASSERT_NE(next.first(), first.first());
    // This call is what picks up the new trainer's colours, so a view that has to follow a change
    // of trainer needs a progress update after it.
    view.setProgress(0.4f);
    EXPECT_EQ(view.gradientView()->viewStyle().gradient.colors, (QList<QColor>{next.first(), next.last()}));
    manager.reset();
}

// Brings up a text view with its placeholder already drawn, under a clock that the tests move by
// hand. The order in SetUp matters: the placeholder text is set first, then the view is shown and
// grabbed, since the label doesn't exist until a drawing has taken place.
class PlaceholderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        textView.setGeometry(0, 0, 200, 100);
        textView.setPlaceholder(QStringLiteral("Add a comment"));
        textView.show();
        textView.grab(); // first drawing makes the label
    }

    double alpha() const { return ViewLayer::alpha(textView.placeHolderLabel()); }

    // Declared before the text view so that it is built first and destroyed last; the widget then
    // lives entirely under the manual clock.
    platform::ScopedManualClock clock;
    kovaPlaceHolderTextView textView;
};

TEST_F(PlaceholderTest, FirstDrawingShowsThePlaceholderOverEmptyText)
{
    QLabel *label = textView.placeHolderLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Add a comment"));
    EXPECT_EQ(label->pos(), QPoint(8, 8));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(112, 112, 112));
    EXPECT_EQ(alpha(), 1.0);
}

TEST_F(PlaceholderTest, TypingAndDeletingFadeThePlaceholderOverAQuarterSecond)
{
    QTest::keyClick(&textView, Qt::Key_A);
    // Half of the 0.25 second fade, so the opacity must be strictly between the ends. The second
    // step of 0.125 completes it.
    clock.clock.advance(0.125);
    EXPECT_GT(alpha(), 0.0);
    EXPECT_LT(alpha(), 1.0);
    textView.grab(); // redrawing mid-fade does not snap it back
    clock.clock.advance(0.125);
    EXPECT_EQ(alpha(), 0.0);

    QTest::keyClick(&textView, Qt::Key_Backspace);
    clock.clock.advance(0.25);
    EXPECT_EQ(alpha(), 1.0);
}

TEST_F(PlaceholderTest, SettingTheTextInCodeFadesToo)
{
    textView.setText(QStringLiteral("hello"));
    clock.clock.advance(0.25);
    EXPECT_EQ(alpha(), 0.0);
    // Emptying the text in code must bring the placeholder back just as deleting the last
    // character does.
    textView.setText(QString());
    clock.clock.advance(0.25);
    EXPECT_EQ(alpha(), 1.0);
}

TEST(PlaceholderTextView, EmptyPlaceholderNeverShowsALabel)
{
    kovaPlaceHolderTextView textView(QRect(0, 0, 100, 50), nullptr);
    textView.show();
    // Drawn once while empty and once with text, since drawing is what would create a label. With
    // no placeholder set, neither pass may make one, and the viewport must hold no stray QLabel
    // either.
    textView.grab();
    textView.setText(QStringLiteral("x"));
    textView.grab();
    EXPECT_EQ(textView.placeHolderLabel(), nullptr);
    EXPECT_TRUE(textView.viewport()->findChildren<QLabel *>().isEmpty());
}

// The screens style their inputs in different ways (a frame rule of their
// own, a text colour for what is typed, a text colour of the screen around them); the
// placeholder is drawn in its own grey in each, never in the typed text's
// colour, and inside the field.
struct PlaceholderLookCase
{
    const char *name;
    const char *fieldStyle;  // the input's own style sheet
    const char *screenStyle; // the screen around it
};

class PlaceholderLookTest : public testing::TestWithParam<PlaceholderLookCase>
{
};

TEST_P(PlaceholderLookTest, IsDrawnInThePlaceholderGreyInsideTheField)
{
    platform::ScopedManualClock clock;
    QWidget screen;
    screen.resize(260, 80);
    // The window is painted white on purpose: the scan below counts dark pixels outside the field
    // as stray ink, so a grey theme background would spoil it.
    QPalette white = screen.palette();
    white.setColor(QPalette::Window, Qt::white);
    screen.setPalette(white);
    screen.setAutoFillBackground(true);
    screen.setStyleSheet(QString::fromLatin1(GetParam().screenStyle));
    // Leaves 20 pixels of the screen free on each side, so that a label drawn outside the field
    // still lands in the picture.
    kovaPlaceHolderTextView field(QRect(20, 20, 220, 34), &screen);
    field.setStyleSheet(QString::fromLatin1(GetParam().fieldStyle));
    field.setPlaceholder(QStringLiteral("Add a message"));
    screen.show();
    screen.grab(); // the first drawing makes the label
    QLabel *label = field.placeHolderLabel();
    ASSERT_NE(label, nullptr);
    // A second grab is taken because the label was made during the first; this picture is sure to
    // be drawn with the label in place.
    const QImage shot = screen.grab().toImage();

    // The darkest pixel inside the field's frame is the placeholder's: grey,
    // not black; and all its ink lies there.
    const QRect inner(field.viewport()->mapTo(&screen, QPoint(0, 0)), field.viewport()->size());
    // Starts at white, so a field with no placeholder ends well above the upper limit checked
    // below instead of passing by chance.
    int darkest = 255;
    QRect inked;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // qGray weighs the three channels into one brightness, so the label's (112, 112, 112)
            // reads as 112 and pure black as 0.
            const int value = qGray(shot.pixel(x, y));
            if (inner.contains(x, y))
                darkest = std::min(darkest, value);
            else if (field.geometry().contains(x, y))
                continue; // the field's own frame
            // The field's rectangle is grown by one pixel each way, so smoothing at its border
            // isn't taken for ink. Values from 235 up count as background.
            if (value < 235 && !field.geometry().adjusted(-1, -1, 1, 1).contains(x, y))
                inked |= QRect(x, y, 1, 1); // ink outside the field
        }
    }
    // The range brackets the grey of 112: thin smoothed strokes may come out lighter, up to 200,
    // while text in black (0) or #222222 (34) would fall below 100.
    EXPECT_GE(darkest, 100) << "the placeholder is drawn darker than its grey";
    EXPECT_LE(darkest, 200) << "no placeholder is drawn";
    EXPECT_TRUE(inked.isEmpty()) << "drawn outside the field at y " << inked.y() << "+" << inked.height();
    // The pixels show where ink landed; this also checks the label's own rectangle, which could
    // reach past the viewport without drawing anything there.
    const QRect labelFrame(label->mapTo(&screen, QPoint(0, 0)), label->size());
    EXPECT_TRUE(inner.contains(labelFrame)) << labelFrame.y() << "+" << labelFrame.height();
}

// Each case puts a different style in the placeholder's way. The last is the broadest: a QWidget
// rule on the screen matches the label too, since QLabel is a QWidget, so the label's grey has to
// win over an inherited black.
INSTANTIATE_TEST_SUITE_P(
    ThreeScreens, PlaceholderLookTest,
    ::testing::Values(
        PlaceholderLookCase{"Plain", "", ""},
        PlaceholderLookCase{"FramedComment",
                            "kovaPlaceHolderTextView { border: 1px solid rgb(210, 210, 210); "
                            "border-radius: 4px; background: white; }",
                            ""},
        PlaceholderLookCase{"TypedTextColour", "QPlainTextEdit { background: #ffffff; color: #222222; border: none; }",
                            ""},
        PlaceholderLookCase{"UnderAScreenTextColour", "", "QWidget { color: black; }"}),
    [](const auto &info) { return std::string(info.param.name); });

// The first badge appears at 0 and the second at 0.5, each with its own second to live: at 1.0 the
// first is gone and the second remains, at 1.5 both are gone. QPointer turns null when its widget
// is deleted, which is how the test sees a badge leave.
TEST(KovaSuccessView, BadgesAreCentredAndEachLeavesOneSecondAfterShowing)
{
    platform::ScopedManualClock clock;
    QWidget parent;
    parent.resize(320, 480);
    QPointer<KovaSuccessView> posted = KovaSuccessView::showInParentview(&parent, SuccessViewTypePosted);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->geometry().center(), parent.rect().center());
    EXPECT_EQ(posted->cornerRadius(), 8);
    EXPECT_EQ(posted->label()->text(), QStringLiteral("Posted"));

    clock.clock.advance(0.5);
    QPointer<KovaSuccessView> favorited = KovaSuccessView::showInParentview(&parent, SuccessViewTypeFavorited);
    EXPECT_EQ(favorited->label()->text(), QStringLiteral("Favorited"));
    EXPECT_TRUE(posted) << "both show together";

    clock.clock.advance(0.5);
    EXPECT_FALSE(posted);
    EXPECT_TRUE(favorited);
    clock.clock.advance(0.5);
    EXPECT_FALSE(favorited);

    // 7 is outside the named types used above and falls back to the posted text.
    QPointer<KovaSuccessView> other = KovaSuccessView::showInParentview(&parent, 7);
    EXPECT_EQ(other->label()->text(), QStringLiteral("Posted")) << "the default look";
    delete other.data(); // a parent may drop it early; the pending removal then does nothing
    // Runs past the moment the deleted badge was due to leave; the pending removal must not touch
    // the freed widget.
    clock.clock.advance(1.0);
}

TEST(CustomButton, CornerRadiusRedrawsEveryColouredState)
{
    CustomButton button;
    button.setNormalBackgroundColor(Qt::red);
    button.setHighlightedBackgroundColor(Qt::green);
    button.setSelectedBackgroundColor(Qt::blue);
    button.setDisabledBackgroundColor(Qt::gray);
    // Set after the colours, so the four backgrounds must be made again with the new radius. Each
    // is 6 + 1 + 6 = 13 across with caps of 6, leaving one pixel to stretch.
    button.setCornerRadius(6);
    const std::pair<unsigned, QColor> states[] = {{ControlStateNormal, Qt::red},
                                                  {ControlStateHighlighted, Qt::green},
                                                  {ControlStateSelected, Qt::blue},
                                                  {ControlStateDisabled, Qt::gray}};
    for (const auto &[state, color] : states) {
        const Image background = button.backgroundImageForState(state);
        EXPECT_EQ(background.size(), QSizeF(13, 13)) << state;
        EXPECT_EQ(background.capInsets(), EdgeInsets::uniform(6)) << state;
        // The centre of a 13 x 13 bitmap is (6, 6), clear of the rounded corners, so it holds the
        // plain state colour.
        EXPECT_EQ(background.bitmap().pixelColor(background.bitmap().rect().center()), color) << state;
    }

    CustomButton plain;
    plain.setCornerRadius(3);
    EXPECT_TRUE(plain.backgroundImageForState(ControlStateSelected).isNull()) << "no colour, no background";
}

TEST(CustomButton, HighlightedImageIsTheNormalImageUnderTheOverlay)
{
    QImage white(10, 10, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    CustomButton button;
    // Here the overlay colour comes before the image; further down it changes while an image is
    // set. Both orders must give an up-to-date highlighted image.
    button.setHighlightedImageOverlayColor(QColor(0, 0, 0, 128));
    button.setImage(Image(white));
    const QColor dimmed = button.imageForState(ControlStateHighlighted).bitmap().pixelColor(5, 5);
    // Black at alpha 128 leaves 127/255 of the white, so about 127.
    EXPECT_NEAR(dimmed.red(), 127, 2);

    button.setHighlightedImageOverlayColor(QColor(255, 0, 0));
    // An opaque overlay hides the white completely. Had it been laid over the dimmed image or not
    // redrawn at all, a stale highlight could remain.
    EXPECT_EQ(button.imageForState(ControlStateHighlighted).bitmap().pixelColor(5, 5), QColor(Qt::red));

    button.setImage(Image(white), ControlStateSelected);
    EXPECT_EQ(button.imageForState(ControlStateHighlighted).bitmap().pixelColor(5, 5), QColor(Qt::red))
        << "only the normal image makes the highlighted one";
}

} // namespace
