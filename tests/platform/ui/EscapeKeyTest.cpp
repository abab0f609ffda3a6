// Escape closes what Cancel closes: a sheet by its Cancel, a pushed screen
// by its Back (the bar's or its own), a presented screen by its Cancel,
// wherever the focus is; with nothing to leave it presses nothing.
#include "tests/platform/ui/RecordingViewController.h"
#include "tests/support/KeysAtWindow.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using kova::test::RecordingViewController;
using platform::ui::BarButtonItem;
using platform::ui::NavigationController;

namespace {

struct SheetAnswers : platform::ui::ActionSheetDelegate
{
    QList<int> dismissed;
    void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet &, int index) override
    {
        dismissed << index;
    }
};

// A window whose root is a navigation controller over screen A, with a
// Save button on A that counts its presses.
struct EscapeScene
{
    EscapeScene()
    {
        a = RecordingViewController::make(QStringLiteral("A"), log);
        nav = std::make_shared<NavigationController>(a);
        window.setRootViewController(nav);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        save = new platform::ui::Button(a->view());
        save->setTitle(QStringLiteral("Save"));
        save->setGeometry(20, 100, 120, 44);
        save->show();
        QObject::connect(save, &QAbstractButton::clicked, [this] { ++saves; });
    }
    ~EscapeScene()
    {
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->setDelegate(nullptr);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    std::shared_ptr<RecordingViewController> push(const QString &name)
    {
        auto screen = RecordingViewController::make(name, log);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    QLineEdit *fieldOn(platform::ui::ViewController &screen)
    {
        auto *field = new QLineEdit(screen.view());
        field->setGeometry(20, 200, 200, 30);
        field->show();
        field->setFocus(Qt::MouseFocusReason);
        return field;
    }

    platform::ScopedManualClock clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    platform::ui::Window window;
    std::shared_ptr<RecordingViewController> a;
    std::shared_ptr<NavigationController> nav;
    platform::ui::Button *save = nullptr;
    int saves = 0;
    SheetAnswers sheetAnswers;
};

struct EscapeCase
{
    const char *name;
    // Builds what is on screen; answers whether Escape did what it should,
    // checked after the press.
    std::function<std::function<void()>(EscapeScene &)> arrange;
};

void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.name; }

class EscapeKey : public testing::TestWithParam<EscapeCase>
{
};

TEST_P(EscapeKey, ClosesWhatCancelCloses)
{
    EscapeScene scene;
    const std::function<void()> check = GetParam().arrange(scene);
    kova::test::pressKey(&scene.window, Qt::Key_Escape);
    scene.settle();
    check();
    EXPECT_EQ(scene.saves, 0) << "Escape pressed another button";
}

const EscapeCase kEscapeCases[] = {
    {"PushedScreenGoesBackByTheBar",
     [](EscapeScene &s) -> std::function<void()> {
         s.push(QStringLiteral("B"));
         return [&s] { EXPECT_EQ(s.nav->topViewController(), s.a.get()); };
     }},
    {"PushedScreenGoesBackFromAField",
     [](EscapeScene &s) -> std::function<void()> {
         auto b = s.push(QStringLiteral("B"));
         s.fieldOn(*b);
         return [&s] { EXPECT_EQ(s.nav->topViewController(), s.a.get()); };
     }},
    {"PushedScreenGoesBackByItsOwnBackButton",
     [](EscapeScene &s) -> std::function<void()> {
         auto b = s.push(QStringLiteral("B"));
         s.nav->setNavigationBarHidden(true);
         auto *back = new platform::ui::Button(b->view());
         back->setAccessibleName(QStringLiteral("Back"));
         back->setGeometry(8, 8, 44, 44);
         back->show();
         QObject::connect(back, &QAbstractButton::clicked, [&s] { s.nav->popViewControllerAnimated(false); });
         return [&s] { EXPECT_EQ(s.nav->topViewController(), s.a.get()); };
     }},
    {"PresentedScreenLeavesByItsCancel",
     [](EscapeScene &s) -> std::function<void()> {
         auto editor = RecordingViewController::make(QStringLiteral("Editor"), s.log);
         std::weak_ptr<RecordingViewController> weak = editor;
         editor->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(QStringLiteral("Cancel"), [weak] {
             if (auto screen = weak.lock())
                 screen->dismissViewControllerAnimated(false);
         }));
         s.a->presentViewController(std::make_shared<NavigationController>(editor), false);
         s.settle();
         return [&s] { EXPECT_EQ(s.a->presentedViewController(), nullptr); };
     }},
    {"SheetCancelsWithTheFocusOnAControlBeneath",
     [](EscapeScene &s) -> std::function<void()> {
         s.save->setFocus(Qt::OtherFocusReason);
         auto *sheet = new platform::ui::ActionSheet(QStringLiteral("Share with"), &s.sheetAnswers,
                                                     QStringLiteral("Cancel"), QString(),
                                                     {QStringLiteral("Public"), QStringLiteral("Private")});
         sheet->showInView(s.a->view());
         s.settle();
         return [&s, sheet = QPointer<platform::ui::ActionSheet>(sheet)] {
             EXPECT_EQ(s.sheetAnswers.dismissed, QList<int>{2});
             EXPECT_TRUE(!sheet || !sheet->isVisible());
         };
     }},
    {"SheetWithoutCancelStaysAndTheBackBeneathIsNotPressed",
     [](EscapeScene &s) -> std::function<void()> {
         auto b = s.push(QStringLiteral("B"));
         auto *sheet = new platform::ui::ActionSheet(QString(), &s.sheetAnswers, QString(), QString(),
                                                     {QStringLiteral("Public")});
         sheet->showInView(b->view());
         s.settle();
         return [&s, b, sheet = QPointer<platform::ui::ActionSheet>(sheet)] {
             EXPECT_TRUE(s.sheetAnswers.dismissed.isEmpty());
             EXPECT_TRUE(sheet && sheet->isVisible());
             EXPECT_EQ(s.nav->topViewController(), b.get()) << "a covered Back was pressed";
         };
     }},
    {"RootScreenHasNothingToLeave",
     [](EscapeScene &s) -> std::function<void()> {
         s.save->setFocus(Qt::OtherFocusReason);
         return [&s] {
             EXPECT_EQ(s.nav->topViewController(), s.a.get());
             EXPECT_TRUE(s.save->hasFocus());
         };
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EscapeKey, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

} // namespace
