// The keyboard's focus goes only where a person sees it: never to a control
// another widget covers, and into a sheet or panel while it is open, back
// to where it was once it closes. Keys go to the window as the keyboard
// gives them.
#include "platform/dispatch/ManualClock.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"
#include "platform/views/SlidingPanel.h"
#include "tests/support/KeysAtWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using platform::ui::Button;

namespace {

Button *makeButton(const QString &title, const QRect &frame, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setTitle(title);
    button->setGeometry(frame);
    button->show();
    return button;
}

// A workout-like page with Quit and Pause, and a cover laid over all of it
// (as a child screen is) with a Choose button of its own.
struct CoveredPage
{
    CoveredPage()
    {
        window.resize(320, 240);
        quit = makeButton(QStringLiteral("Quit"), QRect(10, 10, 80, 40), &window);
        pause = makeButton(QStringLiteral("Pause"), QRect(10, 180, 80, 40), &window);
        cover = new QWidget(&window);
        cover->setGeometry(window.rect());
        cover->setAutoFillBackground(true);
        choose = makeButton(QStringLiteral("Choose"), QRect(120, 100, 80, 40), cover);
        cover->show();
    }

    void showAndActivate()
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QStringList focusAfterEachKey(Qt::KeyboardModifiers modifiers, int presses)
    {
        QStringList seen;
        for (int i = 0; i < presses; ++i) {
            kova::test::pressKey(&window, Qt::Key_Tab, modifiers);
            QWidget *focused = QApplication::focusWidget();
            seen << (focused ? focused->accessibleName().isEmpty() ? static_cast<Button *>(focused)->currentTitle()
                                                                   : focused->accessibleName()
                             : QStringLiteral("nothing"));
        }
        return seen;
    }

    QWidget window;
    Button *quit = nullptr;
    Button *pause = nullptr;
    QWidget *cover = nullptr;
    Button *choose = nullptr;
};

TEST(CoveredFocusTest, TabAndBacktabPassControlsUnderACover)
{
    CoveredPage page;
    page.showAndActivate();
    EXPECT_EQ(page.focusAfterEachKey(Qt::NoModifier, 3), QStringList({"Choose", "Choose", "Choose"}));
    EXPECT_EQ(page.focusAfterEachKey(Qt::ShiftModifier, 2), QStringList({"Choose", "Choose"}));

    page.cover->hide();
    QStringList uncovered = page.focusAfterEachKey(Qt::NoModifier, 2);
    uncovered.sort();
    EXPECT_EQ(uncovered, QStringList({"Pause", "Quit"})) << "uncovered, they take the focus again";
}

TEST(CoveredFocusTest, AWindowActivatedGivesNoCoveredControlTheFocus)
{
    CoveredPage page;
    page.showAndActivate();
    EXPECT_NE(QApplication::focusWidget(), page.quit);
    EXPECT_NE(QApplication::focusWidget(), page.pause);

    kova::test::pressKey(&page.window, Qt::Key_Return);
    EXPECT_FALSE(page.quit->isDown());
}

// An action sheet (the "Share with" sheet) over a page whose Share button
// opened it.
struct SheetOverPage : platform::ui::ActionSheetDelegate
{
    SheetOverPage()
    {
        window.resize(320, 568);
        share = makeButton(QStringLiteral("Share"), QRect(10, 10, 100, 40), &window);
        close = makeButton(QStringLiteral("Close"), QRect(200, 10, 100, 40), &window);
        QObject::connect(close, &Button::clicked, &window, [this] { ++closes; });
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void open()
    {
        sheet = new platform::ui::ActionSheet(QStringLiteral("Share with"), this, QStringLiteral("Cancel"), QString(),
                                              {QStringLiteral("Public"), QStringLiteral("Friends")});
        sheet->showInView(&window);
        QCoreApplication::processEvents();
    }

    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &, int index) override { chosen << index; }

    QWidget window;
    Button *share = nullptr;
    Button *close = nullptr;
    QPointer<platform::ui::ActionSheet> sheet;
    QList<int> chosen;
    int closes = 0;
};

// A sheet that offers to destroy something (Clear Workout History, Reset
// App) opens with the keys on its Cancel: Return at once destroys nothing.
TEST(CoveredFocusTest, ASheetWithADestructiveChoiceOpensWithTheFocusOnCancel)
{
    SheetOverPage page;
    ASSERT_TRUE(kova::test::tabTo(page.share));
    page.sheet = new platform::ui::ActionSheet(QStringLiteral("Clear your history?"), &page, QStringLiteral("Cancel"),
                                               QStringLiteral("Clear"), {});
    page.sheet->showInView(&page.window);
    QCoreApplication::processEvents();
    const int cancelIndex = page.sheet->cancelButtonIndex();
    QWidget *cancel = page.sheet->buttonAtIndex(cancelIndex);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), cancel)
        << "the focus is on " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    kova::test::pressKey(&page.window, Qt::Key_Return);
    EXPECT_EQ(page.chosen, QList<int>{cancelIndex}) << "Return chose another button";
}

TEST(CoveredFocusTest, ASheetTakesTheFocusKeepsTabAndGivesItBackWhenItCloses)
{
    SheetOverPage page;
    ASSERT_TRUE(kova::test::tabTo(page.share));
    page.open();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(page.sheet->isAncestorOf(QApplication::focusWidget())) << "the sheet takes the focus as it opens";

    for (int i = 0; i < 6; ++i) {
        kova::test::pressKey(&page.window, Qt::Key_Tab);
        ASSERT_TRUE(page.sheet->isAncestorOf(QApplication::focusWidget()))
            << "Tab " << i + 1 << " left the sheet for " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    }
    // Return acts on the sheet, never on the page beneath it.
    while (QApplication::focusWidget() != page.sheet->buttonAtIndex(page.sheet->cancelButtonIndex()))
        kova::test::pressKey(&page.window, Qt::Key_Tab);
    kova::test::pressKey(&page.window, Qt::Key_Return);
    EXPECT_EQ(page.chosen, QList<int>({2}));
    EXPECT_EQ(page.closes, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.sheet.isNull() || !page.sheet->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), page.share) << "the focus goes back to the button that opened it";
}

TEST(CoveredFocusTest, ASlidingPanelTakesTheFocusAndGivesItBack)
{
    platform::ScopedManualClock clock;
    SheetOverPage page;
    QWidget panel;
    panel.resize(320, 200);
    auto *done = makeButton(QStringLiteral("Done"), QRect(240, 0, 80, 40), &panel);
    ASSERT_TRUE(kova::test::tabTo(page.close));

    platform::ui::SlidingPanel::show(&panel, &page.window);
    QCoreApplication::processEvents();
    clock.clock.advance(platform::ui::SlidingPanel::kSlideDuration + 0.01);
    EXPECT_EQ(QApplication::focusWidget(), done);

    platform::ui::SlidingPanel::hide(&panel);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), page.close);
}

// Closing, the overlay lets its focus go rather than handing it along the
// chain: no control beneath takes it before it goes back (a list's row
// control taking it moves the list's keyboard row there).
struct ClosingCase
{
    const char *name;
    // Opens the overlay over the page; answers how to close it.
    std::function<std::function<void()>(SheetOverPage &, QWidget &panel, platform::ScopedManualClock &)> open;
};

void PrintTo(const ClosingCase &c, std::ostream *os) { *os << c.name; }

class OverlayClosing : public testing::TestWithParam<ClosingCase>
{
};

TEST_P(OverlayClosing, NoControlBeneathTakesTheFocusOnTheWayBack)
{
    platform::ScopedManualClock clock;
    SheetOverPage page;
    QWidget panel;
    panel.resize(320, 200);
    makeButton(QStringLiteral("Done"), QRect(240, 0, 80, 40), &panel);
    // The opener comes after another control in the chain.
    ASSERT_TRUE(kova::test::tabTo(page.close));
    const std::function<void()> close = GetParam().open(page, panel, clock);
    ASSERT_NE(QApplication::focusWidget(), page.close);

    QList<QWidget *> focused;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, &page.window, [&focused](QWidget *, QWidget *now) { focused << now; });
    close();
    QCoreApplication::processEvents();
    QObject::disconnect(watch);
    EXPECT_FALSE(focused.contains(page.share)) << "a control beneath had the focus on the way back";
    EXPECT_EQ(QApplication::focusWidget(), page.close)
        << "the focus is on " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
}

const ClosingCase kClosingCases[] = {
    {"ActionSheet",
     [](SheetOverPage &page, QWidget &, platform::ScopedManualClock &) -> std::function<void()> {
         page.open();
         QWidget *cancel = page.sheet->buttonAtIndex(page.sheet->cancelButtonIndex());
         while (QApplication::focusWidget() != cancel)
             kova::test::pressKey(&page.window, Qt::Key_Tab);
         return [&page] { kova::test::pressKey(&page.window, Qt::Key_Return); };
     }},
    {"SlidingPanel",
     [](SheetOverPage &page, QWidget &panel, platform::ScopedManualClock &clock) -> std::function<void()> {
         platform::ui::SlidingPanel::show(&panel, &page.window);
         QCoreApplication::processEvents();
         clock.clock.advance(platform::ui::SlidingPanel::kSlideDuration + 0.01);
         return [&panel] { platform::ui::SlidingPanel::hide(&panel); };
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, OverlayClosing, testing::ValuesIn(kClosingCases),
                         [](const testing::TestParamInfo<ClosingCase> &info) { return std::string(info.param.name); });

} // namespace
