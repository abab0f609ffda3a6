/*
 * Drives a Switch by mouse, by keyboard and through the accessibility interface, and checks what
 * it draws by reading pixels. The fixture's handler appends isOn() to a list at each value-changed
 * event, so the tests can tell changes made by the user, which are reported, from setOn(), which
 * is silent. The volume test installs a getter and a setter that work on a local float, then
 * follows a value from there to the slider and back. Keyboard tests need the window to be active
 * before they look at the focus.
 */
#include "platform/views/Switch.h"
#include "platform/views/VolumeView.h"
#include "tests/support/ColorNear.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;
using kova::test::colorNear;

namespace {

// Passing DrawChildren alone leaves out the window background, so pixels the widget does not paint
// keep the black fill and cannot pass for a white track or knob.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct SwitchFixture
{
    SwitchFixture()
    {
        window.resize(200, 100);
        toggle = new Switch(&window);
        toggle->move(20, 20);
        // The handler reads the switch at the moment of the report, so the list also shows that
        // isOn() already holds the new value by then.
        toggle->addTarget(nullptr, ControlEventValueChanged, [this](Control &) {
            changes.append(toggle->isOn());
        });
        window.show();
    }
    QWidget window;
    Switch *toggle = nullptr;
    QList<bool> changes;
};

TEST(SwitchTest, ClickFlipsAndReportsEachChangeButSetOnIsSilent)
{
    SwitchFixture f;
    EXPECT_EQ(f.toggle->size(), QSize(51, 31));
    // The three clicks land on the left, the right and the middle of the 51 pixel width. Each one
    // flips the switch, so the side that is hit does not choose the value.
    QTest::mouseClick(f.toggle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(f.toggle, Qt::LeftButton, {}, QPoint(40, 10));
    QTest::mouseClick(f.toggle, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(f.changes, QList<bool>({true, false, true}));
    EXPECT_TRUE(f.toggle->isOn());

    f.toggle->setOn(false);
    EXPECT_FALSE(f.toggle->isOn());
    EXPECT_EQ(f.changes.size(), 3) << "setting the value is not a user change";

    f.toggle->setEnabled(false);
    QTest::mouseClick(f.toggle, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(f.toggle->isOn());
    EXPECT_EQ(f.changes.size(), 3) << "a disabled switch does not move";
}

// A person without a mouse tabs to the switch, sees where the focus is and
// flips it with space or Return.
TEST(SwitchTest, TabReachesItAndTheKeysFlipItWithAFocusRing)
{
    SwitchFixture f;
    auto *before = new QPushButton(QStringLiteral("Before"), &f.window);
    before->move(100, 20);
    before->setFocusPolicy(Qt::TabFocus);
    before->show();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    // The window handed its first control the focus as it opened.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Taken while the switch is off, as it still is at the second picture, so a difference between
    // the two does not come from its value.
    const QImage unfocused = render(*f.toggle);
    before->setFocus(Qt::TabFocusReason);
    // Tab goes to whichever widget has the focus now, since that changes with each press. The
    // limit of three ends the loop when the switch is never reached, and the assertion below then
    // reports it.
    for (int i = 0; i < 3 && !f.toggle->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.toggle->hasFocus()) << "Tab never reached the switch";
    EXPECT_NE(render(*f.toggle), unfocused) << "the switch shows no sign of the focus";

    QTest::keyClick(f.toggle, Qt::Key_Space);
    QTest::keyClick(f.toggle, Qt::Key_Return);
    QTest::keyClick(f.toggle, Qt::Key_Enter);
    EXPECT_EQ(f.changes, QList<bool>({true, false, true}));

    f.toggle->setEnabled(false);
    QTest::keyClick(f.toggle, Qt::Key_Space);
    EXPECT_EQ(f.changes.size(), 3) << "a disabled switch does not move";
}

// The focus ring follows the track's round ends, so a focused switch still
// reads as a switch, off or on: the corners beyond the track stay the
// page's, the ring shows at the track's ends and the knob stands inside it.
TEST(SwitchTest, TheFocusRingFollowsTheTrack)
{
    SwitchFixture f;
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.toggle->hasFocus());
    for (const bool on : {false, true}) {
        f.toggle->setOn(on);
        // White stands for the page here: an unpainted corner stays white, and the dark ring
        // stands out against it.
        QImage shot(f.toggle->size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        f.toggle->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString state = on ? QStringLiteral("on") : QStringLiteral("off");
        // With round ends of radius 15.5 in the 51 by 31 box, the centre of pixel (3, 3) lies 12
        // across and 12 down from the centre of the left end. That is about 17 away and so outside
        // the curve. The other three corners mirror it.
        for (const QPoint corner : {QPoint(3, 3), QPoint(47, 3), QPoint(3, 27), QPoint(47, 27)}) {
            EXPECT_TRUE(colorNear(shot.pixelColor(corner), Qt::white, 8))
                << qPrintable(state) << ": ring beyond the track at " << corner.x() << "," << corner.y();
        }
        for (const QPoint end : {QPoint(1, 15), QPoint(49, 15)})
            EXPECT_LT(shot.pixelColor(end).lightness(), 90) << qPrintable(state) << ": no ring at " << end.x();
        // Asking the switch for the knob's centre lets the same check serve both states, though
        // the knob changes sides.
        const QPointF knob = f.toggle->knobCentre();
        EXPECT_TRUE(colorNear(shot.pixelColor(knob.toPoint()), Qt::white)) << qPrintable(state) << ": no knob";
    }
}

TEST(SwitchTest, ReleaseOutsideDoesNotFlip)
{
    SwitchFixture f;
    QTest::mousePress(f.toggle, Qt::LeftButton, {}, QPoint(10, 10));
    // The press is inside, but x = 120 is far beyond the switch's right edge at 51.
    QTest::mouseRelease(f.toggle, Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_FALSE(f.toggle->isOn());
    EXPECT_TRUE(f.changes.isEmpty());
}

TEST(SwitchTest, DrawsTintedTrackWithKnobOnTheRightWhenOn)
{
    Switch toggle;
    toggle.setOnTintColor(QColor(0, 160, 255));
    QImage off = render(toggle);
    // Off: white knob on the left, white track (grey rim) on the right.
    EXPECT_TRUE(colorNear(off.pixelColor(15, 15), Qt::white));
    EXPECT_TRUE(colorNear(off.pixelColor(42, 15), Qt::white));

    toggle.setOn(true);
    QImage on = render(toggle);
    // Once the knob has moved right, x = 8 shows bare track. In the off state the knob covered the
    // left end, so the tint is looked for there only now.
    EXPECT_TRUE(colorNear(on.pixelColor(8, 15), QColor(0, 160, 255))) << "track filled with the tint";
    EXPECT_TRUE(colorNear(on.pixelColor(36, 15), Qt::white)) << "knob at the right end";
    EXPECT_GT(toggle.knobCentre().x(), 30);
}

TEST(VolumeViewTest, SliderFillsTheBoundsAndDrivesTheInstalledOutputVolume)
{
    float volume = 0.25f;
    // The control is set on the class, not on one view, and both functions refer to the local
    // volume. It has to be replaced before this test returns, which the empty control further down
    // does.
    VolumeView::setOutputVolumeControl({[&] { return volume; }, [&](float value) { volume = value; }});
    VolumeView view;
    view.setGeometry(0, 0, 200, 30);
    view.show();
    EXPECT_EQ(view.slider()->geometry(), QRect(0, 0, 200, 30));
    EXPECT_TRUE(view.slider()->isEnabled());
    // The slider counts in hundredths of the volume: 0.25 reads as 25, and setting 80 writes 0.8.
    EXPECT_EQ(view.slider()->value(), 25);

    view.slider()->setValue(80);
    EXPECT_FLOAT_EQ(volume, 0.8f);

    VolumeView::setOutputVolumeControl({});
    // The view is told to read the control again after the change. With none installed it shows a
    // full, disabled slider.
    view.refresh();
    EXPECT_FALSE(view.slider()->isEnabled()) << "nothing to set: shown, not pretending";
    EXPECT_EQ(view.slider()->value(), 100);
    // Disabling a slider stops the user but not setValue(), so this shows that a value set in code
    // no longer reaches the old setter.
    view.slider()->setValue(10);
    EXPECT_FLOAT_EQ(volume, 0.8f);
}

} // namespace

// A screen reader hears a switch as a check box (Qt has no switch role)
// named as its screen names it, checked while on; the toggle action flips it
// as a click does.
TEST(SwitchTest, ReadsAsACheckBoxCheckedWhileOn)
{
    SwitchFixture f;
    f.toggle->setAccessibleName(QStringLiteral("Contacts"));
    // Qt keeps and owns this interface, so the test does not delete it and can read later states
    // through the same pointer.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.toggle);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::CheckBox);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Contacts"));
    EXPECT_TRUE(reader->state().checkable);
    EXPECT_FALSE(reader->state().checked);

    f.toggle->setOn(true);
    EXPECT_TRUE(reader->state().checked);

    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(f.toggle->isOn());
    EXPECT_FALSE(reader->state().checked);
    EXPECT_EQ(f.changes, QList<bool>({false})) << "a toggle by the reader is the user's change";
}
