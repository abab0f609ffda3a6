// A screen that comes back from under a popped one gives the keyboard's
// focus back to the control that held it when the other was pushed, so a
// keyboard user goes on where they left (not on whichever control Qt's
// chain offers next, such as a switch that space would flip).
#include "tests/platform/ui/RecordingViewController.h"
#include "tests/platform/tables/TableTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using kova::test::RecordingViewController;
using platform::ui::NavigationController;

namespace {

struct PopCase
{
    const char *name;
    std::function<void(NavigationController &, QWidget &window)> pop;
};

void PrintTo(const PopCase &c, std::ostream *os) { *os << c.name; }

class FocusBackOnPop : public testing::TestWithParam<PopCase>
{
};

platform::ui::Button *buttonOn(QWidget *view, const QString &title, int y)
{
    auto *button = new platform::ui::Button(view);
    button->setTitle(title);
    button->setGeometry(20, y, 200, 44);
    button->show();
    return button;
}

std::string describe(QWidget *widget)
{
    if (!widget)
        return "nothing";
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return std::string(widget->metaObject()->className()) + " "
           + (accessible ? accessible->text(QAccessible::Name).toStdString() : std::string());
}

TEST_P(FocusBackOnPop, TheControlThatOpenedTheScreenHasTheFocusAgain)
{
    platform::ScopedManualClock clock;
    auto log = std::make_shared<QStringList>();
    platform::ui::Window window;
    auto a = RecordingViewController::make(QStringLiteral("A"), log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Two controls before the one the keyboard is on, as a switch row above
    // a list's row.
    auto *first = buttonOn(a->view(), QStringLiteral("First"), 80);
    auto *second = buttonOn(a->view(), QStringLiteral("Second"), 140);
    auto *opener = buttonOn(a->view(), QStringLiteral("Weight"), 200);
    const auto settle = [&clock] {
        for (int i = 0; i < 4; ++i) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    };
    ASSERT_TRUE(kova::test::tabTo(opener));

    auto b = RecordingViewController::make(QStringLiteral("B"), log);
    nav->pushViewController(b, true);
    settle();
    auto *field = buttonOn(b->view(), QStringLiteral("Save"), 200);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(opener->hasFocus());

    // Nothing else of A takes the focus on the way: a list's row control
    // taking it would move the list's keyboard row there.
    QList<QWidget *> focusedOnTheWay;
    // Watched only on the way back: the window's own end moves the focus
    // again, after the list has gone.
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, &window, [&focusedOnTheWay](QWidget *, QWidget *now) { focusedOnTheWay << now; });
    GetParam().pop(*nav, window);
    settle();
    QObject::disconnect(watch);
    EXPECT_FALSE(focusedOnTheWay.contains(first) || focusedOnTheWay.contains(second))
        << "another control of the screen had the focus on the way back";
    ASSERT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus is on " << describe(QApplication::focusWidget());
}

const PopCase kPopCases[] = {
    {"EscapeGoesBack", [](NavigationController &, QWidget &window) { kova::test::pressKey(&window, Qt::Key_Escape); }},
    {"PoppedWithoutAnimation", [](NavigationController &nav, QWidget &) { nav.popViewControllerAnimated(false); }},
    {"PoppedToTheRoot", [](NavigationController &nav, QWidget &) { nav.popToRootViewControllerAnimated(true); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, FocusBackOnPop, testing::ValuesIn(kPopCases),
                         [](const testing::TestParamInfo<PopCase> &info) { return std::string(info.param.name); });

// A mouse user's list stays as it was left: the focus is not handed back to
// it (which would scroll it to the row the keyboard was last on).
TEST(FocusBackOnPopByMouse, TheListStaysScrolledWhereItWasLeft)
{
    platform::ScopedManualClock clock;
    auto log = std::make_shared<QStringList>();
    platform::ui::Window window;
    auto a = RecordingViewController::make(QStringLiteral("A"), log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::ui::test::FakeTableSource rows({30});
    auto *table = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, a->view());
    table->setGeometry(a->view()->rect());
    table->setDataSource(&rows);
    table->show();
    QCoreApplication::processEvents();
    // The keyboard was on the list's first row; then the mouse scrolled it
    // and tapped a row far down.
    ASSERT_TRUE(kova::test::tabTo(table));
    table->setContentOffset(table->maximumContentOffset(), false);
    QCoreApplication::processEvents();
    const QPointF left = table->contentOffset();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, table->mapTo(&window, QPoint(100, 100)));
    nav->pushViewController(RecordingViewController::make(QStringLiteral("B"), log), false);
    QCoreApplication::processEvents();

    ASSERT_TRUE(kova::test::pressAtItsPlace(nav->navigationBar()->backButton()));
    for (int i = 0; i < 4; ++i) {
        clock.clock.advance(0.5);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(table->contentOffset(), left);
    table->setDataSource(nullptr);
}

// Where the control that opened the popped screen is: in the bar, gone with
// a list that was rebuilt meanwhile, or there while the pop was asked from an
// alert (another window) that closes. The focus comes back to it, or to the
// control in sight nearest to where it stood, never to nowhere or the first
// control of the window.
struct OpenerCase
{
    const char *name;
    // Makes the control that opens the next screen, on `screen` of `nav`.
    std::function<QWidget *(NavigationController &nav, QWidget *screen)> opener;
    // Between the push and the pop.
    std::function<void(QWidget *opener)> meanwhile;
    // Pops, the way a person leaves the screen.
    std::function<void(NavigationController &, QWidget &window)> pop;
    // The control that must hold the focus once the pop settled.
    std::function<QWidget *(QWidget *opener, QWidget *neighbour)> expected;
};

void PrintTo(const OpenerCase &c, std::ostream *os) { *os << c.name; }

class FocusBackToTheOpener : public testing::TestWithParam<OpenerCase>
{
};

TEST_P(FocusBackToTheOpener, TheFocusComesBackToTheOpenerOrItsNearestNeighbour)
{
    platform::ScopedManualClock clock;
    auto log = std::make_shared<QStringList>();
    platform::ui::Window window;
    auto a = RecordingViewController::make(QStringLiteral("A"), log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [&clock] {
        for (int i = 0; i < 4; ++i) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    };
    // The first control of the window, where Qt's chain would put the focus,
    // far from the opener's place; its neighbour lies just below it.
    buttonOn(a->view(), QStringLiteral("First"), 20);
    buttonOn(a->view(), QStringLiteral("Second"), 80);
    QWidget *opener = GetParam().opener(*nav, a->view());
    auto *neighbour = buttonOn(a->view(), QStringLiteral("Neighbour"), 420);
    settle();
    ASSERT_TRUE(kova::test::tabTo(opener));
    const QPointer<QWidget> openerLeft = opener;

    auto b = RecordingViewController::make(QStringLiteral("B"), log);
    nav->pushViewController(b, true);
    settle();
    // The pushed screen's main field takes the focus, as a search's does.
    buttonOn(b->view(), QStringLiteral("Field"), 200)->setFocus(Qt::TabFocusReason);
    if (GetParam().meanwhile)
        GetParam().meanwhile(opener);
    GetParam().pop(*nav, window);
    settle();
    ASSERT_EQ(nav->topViewController(), a.get());
    QWidget *expected = GetParam().expected(openerLeft.data(), neighbour);
    EXPECT_EQ(QApplication::focusWidget(), expected)
        << "the focus is on " << describe(QApplication::focusWidget()) << ", not on " << describe(expected);
}

QWidget *openerInTheList(NavigationController &, QWidget *screen)
{
    return buttonOn(screen, QStringLiteral("Row"), 360);
}

const OpenerCase kOpenerCases[] = {
    {"BarButtonLeftByEscape",
     [](NavigationController &nav, QWidget *screen) -> QWidget * {
         Q_UNUSED(screen);
         nav.topViewController()->navigationItem().setRightBarButtonItem(
             platform::ui::BarButtonItem::withTitle(QStringLiteral("Filter"), [] {}));
         return nav.navigationBar()->rightButton();
     },
     {}, [](NavigationController &, QWidget &window) { kova::test::pressKey(&window, Qt::Key_Escape); },
     [](QWidget *opener, QWidget *) { return opener; }},
    {"OpenerGoneWithItsList", openerInTheList, [](QWidget *opener) { delete opener; },
     [](NavigationController &, QWidget &window) { kova::test::pressKey(&window, Qt::Key_Escape); },
     [](QWidget *, QWidget *neighbour) { return neighbour; }},
    {"PoppedByAnAlertsButton", openerInTheList, {},
     [](NavigationController &nav, QWidget &window) {
         auto *alert = new platform::ui::AlertController(QString(), QStringLiteral("Leave?"));
         alert->addAction({QStringLiteral("Ok"), platform::ui::AlertActionStyle::Default,
                           [&nav] { nav.popToRootViewControllerAnimated(true); }});
         alert->show();
         QCoreApplication::processEvents();
         platform::ui::AlertView *view = alert->alertView();
         ASSERT_NE(view, nullptr);
         view->activateWindow();
         QApplication::setActiveWindow(view);
         view->buttonAtIndex(0)->setFocus(Qt::TabFocusReason);
         QTest::keyClick(view->windowHandle(), Qt::Key_Return);
         QCoreApplication::processEvents();
         // The alert gone, the window manager makes the window the active
         // one again.
         window.activateWindow();
         QApplication::setActiveWindow(&window);
         QCoreApplication::processEvents();
     },
     [](QWidget *opener, QWidget *) { return opener; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, FocusBackToTheOpener, testing::ValuesIn(kOpenerCases),
                         [](const testing::TestParamInfo<OpenerCase> &info) { return std::string(info.param.name); });

} // namespace
