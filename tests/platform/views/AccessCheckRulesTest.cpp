// The keyboard check's rules on what a reader hears and where the focus
// goes after a close, each on a small window that breaks it and on one
// that keeps it.
#include "tests/support/AccessCheck.h"
#include "tests/support/CloseCheck.h"
#include "tests/support/KeysAtWindow.h"

#include "platform/views/DrawnPartsAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

// Object names by which testFactory recognises the widgets that are to get a special accessible
// interface.
const QString kNoValue = QStringLiteral("sliderWithoutValue");
const QString kParts = QStringLiteral("partsOneUnnamed");

// Two parts the keyboard walks to; the second unless `named` has no name.
class TwoParts : public platform::ui::DrawnPartsAccessible
{
public:
    explicit TwoParts(QWidget *control) : DrawnPartsAccessible(control, QAccessible::List) {}
    int partCount() const override { return 2; }
    QAccessible::Role partRole(int) const override { return QAccessible::ListItem; }
    // Part 0 is "Row 1" in both cases. Part 1 is "Row 2" only if the control's `named` property is
    // true; a property that was never set reads as false, so the name stays empty.
    QString partName(int index) const override
    {
        return index == 0 || control()->property("named").toBool() ? QStringLiteral("Row %1").arg(index + 1)
                                                                    : QString();
    }
    // Rows of 20 pixels, one below the other: both fit the height of 40 that the test gives the
    // control.
    QRect partRect(int index) const override { return QRect(0, index * 20, control()->width(), 20); }
    bool partFocusable(int) const override { return true; }
    void pressPart(int) override {}
};

// Qt asks this for an interface whenever it needs one for an object. Null means "not mine", so
// ordinary widgets such as QPushButton and QSlider keep the interface Qt gives them.
QAccessibleInterface *testFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // A plain QAccessibleWidget takes the slider role but offers no value interface, which is just
    // the fault wanted here.
    if (widget->objectName() == kNoValue)
        return new QAccessibleWidget(widget, QAccessible::Slider, QStringLiteral("Distance"));
    if (widget->objectName() == kParts)
        return new TwoParts(widget);
    return nullptr;
}

struct RuleCase
{
    const char *name;
    // Makes the control as a child of the window, which then owns it; the test sets its place and
    // focus policy afterwards.
    std::function<QWidget *(QWidget *window)> control; // the control under test, in the window
    const char *fault;                                 // empty: no fault of these rules
};

class ReaderRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(ReaderRules, FindTheFaultOrNone)
{
    // An installed factory serves the whole process, while this body runs anew for each case.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(testFactory); });
    QWidget window;
    window.resize(320, 240);
    QWidget *control = GetParam().control(&window);
    control->setGeometry(20, 20, 200, 40);
    // Plain QWidgets take no focus by default, and the check is about controls that the keyboard
    // reaches.
    control->setFocusPolicy(Qt::TabFocus);
    window.show();
    const QStringList faults = kova::test::accessFaults(window);
    const QString all = faults.join(QLatin1Char('\n'));
    const QString expected = QString::fromLatin1(GetParam().fault);
    if (expected.isEmpty()) {
        // Only the phrases of these three rules must be missing; some other fault found in this
        // small window does not fail the case.
        EXPECT_FALSE(all.contains(QStringLiteral("markup")) || all.contains(QStringLiteral("no value"))
                     || all.contains(QStringLiteral("with no name")))
            << qPrintable(all);
    } else {
        EXPECT_TRUE(all.contains(expected)) << qPrintable(all);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Check, ReaderRules,
    ::testing::Values(
        RuleCase{"MarkupInAName",
                 [](QWidget *w) {
                     return new QPushButton(QStringLiteral("<div><span>Jan</span><br/>01</div>"), w);
                 },
                 "has markup in its name"},
        RuleCase{"ALessThanSignIsNoMarkup",
                 [](QWidget *w) { return new QPushButton(QStringLiteral("Under 5 < 6 km"), w); }, ""},
        RuleCase{"ASliderWithoutValue",
                 [](QWidget *w) {
                     // An ordinary widget: only its object name makes testFactory present it as a
                     // slider.
                     auto *slider = new QWidget(w);
                     slider->setObjectName(kNoValue);
                     return slider;
                 },
                 "is a slider with no value"},
        RuleCase{"ASliderWithItsValue",
                 [](QWidget *w) {
                     auto *slider = new QSlider(Qt::Horizontal, w);
                     // Named, so that the case cannot trip over the rule on names while it is
                     // about the value.
                     slider->setAccessibleName(QStringLiteral("Radius"));
                     return slider;
                 },
                 ""},
        RuleCase{"AFocusablePartWithoutName",
                 [](QWidget *w) {
                     auto *list = new QWidget(w);
                     list->setObjectName(kParts);
                     // The list itself has a name, so the fault can come only from its unnamed
                     // second part.
                     list->setAccessibleName(QStringLiteral("Log"));
                     return list;
                 },
                 "takes the focus with no name"},
        RuleCase{"EveryPartNamed",
                 [](QWidget *w) {
                     auto *list = new QWidget(w);
                     list->setObjectName(kParts);
                     list->setAccessibleName(QStringLiteral("Log"));
                     // Read by TwoParts::partName, which then names the second part too.
                     list->setProperty("named", true);
                     return list;
                 },
                 ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A page over a screen, closed by the keyboard on its Back (space; Escape
// presses the same Back in the program's windows): the focus must come back
// to a control of the screen below, in sight.
struct CloseCase
{
    const char *name;
    bool focusBack; // the close gives the focus back to the opener
    // Whether closeFaults is expected to report anything after the close.
    bool fault;
};

class CloseRule : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(CloseRule, TheFocusComesBackOrItIsAFault)
{
    QWidget window;
    window.resize(320, 240);
    auto *opener = new QPushButton(QStringLiteral("Open"), &window);
    opener->setGeometry(20, 20, 120, 40);
    opener->setFocusPolicy(Qt::TabFocus);
    // Covers the whole window and is made after the opener, so it lies above it until it is
    // hidden.
    auto *page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->setAutoFillBackground(true);
    auto *back = new QPushButton(QStringLiteral("Back"), page);
    back->setGeometry(10, 10, 80, 40);
    back->setFocusPolicy(Qt::TabFocus);
    QObject::connect(back, &QPushButton::clicked, page, [&, page] {
        // As a screen that loses the place: the focus goes with the page.
        page->hide();
        // Hiding the widget that holds the focus can make Qt pass the focus on by itself. The
        // faulty case therefore clears whatever has it now, to be sure that nothing does.
        if (GetParam().focusBack)
            opener->setFocus(Qt::OtherFocusReason);
        else if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    });
    window.show();
    // The result is dropped on purpose: this call only takes the starting state, against which the
    // later call judges the close.
    kova::test::closeFaults(window); // from here on
    // The space key goes to the control with the focus, so Back has to have it first.
    back->setFocus(Qt::TabFocusReason);
    kova::test::pressKey(&window, Qt::Key_Space);
    // Without a close there would be nothing to judge, and the case without a fault would pass for
    // the wrong reason.
    ASSERT_TRUE(page->isHidden()) << "space pressed Back";
    const QStringList faults = kova::test::closeFaults(window);
    EXPECT_EQ(!faults.isEmpty(), GetParam().fault) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(kova::test::closeFaults(window).isEmpty()) << "a close is looked at once";
}

INSTANTIATE_TEST_SUITE_P(Check, CloseRule,
                         ::testing::Values(CloseCase{"FocusBackOnTheOpener", true, false},
                                           CloseCase{"FocusNowhere", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
