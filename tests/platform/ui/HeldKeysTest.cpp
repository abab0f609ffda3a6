// A Return or space held down on a control presses it once. On an X desktop
// a held key repeats as a release and a press sharing one timestamp, which
// Qt does not always mark as repeats: the controls know them all the same.

#include "tests/platform/tables/TableTestSupport.h"

#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/views/Switch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

// The control under test in a shown window, with the focus; counts its
// presses.
struct HeldKeyCase
{
    const char *name;
    Qt::Key key;
    // Builds the control in `window` and answers the widget to focus; each
    // press adds one to `presses`.
    std::function<QWidget *(QWidget &window, int &presses)> make;
};

void PrintTo(const HeldKeyCase &c, std::ostream *os) { *os << c.name; }

QWidget *makeSwitch(QWidget &window, int &presses)
{
    auto *flip = new Switch(&window);
    flip->move(10, 10);
    flip->addTarget(nullptr, ControlEventValueChanged, [&presses](Control &) { ++presses; });
    return flip;
}

QWidget *makeTabBar(QWidget &window, int &presses)
{
    auto *bar = new TabBar(&window);
    bar->setGeometry(0, 100, 320, TabBar::kHeight);
    auto *first = new TabBarItem;
    first->setParent(bar);
    first->setTitle(QStringLiteral("Workout"));
    auto *second = new TabBarItem;
    second->setParent(bar);
    second->setTitle(QStringLiteral("Log"));
    bar->setItems(QList<TabBarItem *>{first, second});
    bar->setTapHandler([&presses](int) { ++presses; });
    return bar->findChildren<QWidget *>(QStringLiteral("tabBarItem")).value(1);
}

// A table of three rows whose selections count as presses.
class CountingDelegate : public TableViewDelegate
{
public:
    explicit CountingDelegate(int &presses) : m_presses(presses) {}
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++m_presses;
        table->deselectRowAtIndexPath(path, false);
    }

private:
    int &m_presses;
};

QWidget *makeTable(QWidget &window, int &presses)
{
    auto *table = new TableView(TableViewStyle::Plain, &window);
    table->setGeometry(0, 160, 320, 200);
    static platform::ui::test::FakeTableSource rows({3});
    auto *delegate = new CountingDelegate(presses);
    QObject::connect(table, &QObject::destroyed, [delegate] { delete delegate; });
    table->setDelegate(delegate);
    table->setDataSource(&rows);
    return table;
}

class HeldKeys : public ::testing::TestWithParam<HeldKeyCase>
{
};

TEST_P(HeldKeys, PressTheControlOnce)
{
    const HeldKeyCase &c = GetParam();
    QWidget window;
    window.resize(320, 400);
    int presses = 0;
    QWidget *control = c.make(window, presses);
    ASSERT_NE(control, nullptr);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(control->hasFocus());

    ulong time = 5000;
    const auto send = [&](QEvent::Type type) {
        QKeyEvent event(type, c.key, Qt::NoModifier, c.key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
        event.setTimestamp(time);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
        QCoreApplication::processEvents();
    };
    send(QEvent::KeyPress);
    time += 660; // the desktop's delay before a held key repeats
    for (int i = 0; i < 10; ++i) {
        send(QEvent::KeyRelease);
        send(QEvent::KeyPress);
        time += 40;
    }
    send(QEvent::KeyRelease);
    EXPECT_EQ(presses, 1);
    if (auto *table = qobject_cast<TableView *>(control))
        table->setDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Controls, HeldKeys,
                         ::testing::Values(HeldKeyCase{"SwitchSpace", Qt::Key_Space, makeSwitch},
                                           HeldKeyCase{"SwitchReturn", Qt::Key_Return, makeSwitch},
                                           HeldKeyCase{"TabBarItemReturn", Qt::Key_Return, makeTabBar},
                                           HeldKeyCase{"TableRowReturn", Qt::Key_Return, makeTable},
                                           HeldKeyCase{"TableRowSpace", Qt::Key_Space, makeTable}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
