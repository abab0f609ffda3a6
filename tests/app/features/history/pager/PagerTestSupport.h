#pragma once

#include "tests/app/services/sync/SyncTestSupport.h"
#include "tests/platform/tables/TableTestSupport.h"

#include "app/features/history/pager/UpdateWorkoutLogViewController.h"
#include "app/features/history/pager/WorkoutLogDetailCollectionViewCell.h"
#include "app/features/history/pager/WorkoutLogGPSView.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace kova::test {

// The workout sync world (service, stores, online, signed out until
// signIn()) with the app's window showing a navigation controller, into
// which the pager is pushed as the Log tab pushes it.
class PagerTest : public WorkoutSyncTest
{
protected:
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<WorkoutLogsViewController> pager;

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.show();
        settle();
    }
    void TearDown() override
    {
        for (auto *controller : platform::ui::AlertController::visibleControllers())
            controller->pressActionWithTitle(QStringLiteral("Cancel"));
        pager.reset();
        window.hide();
        window.setRootViewController(nullptr);
        navigation.reset();
        settle();
        WorkoutSyncTest::TearDown();
    }

    // Pushes a pager for the index, opened on the instance-th log (oldest
    // first), as the Log tab does.
    WorkoutLogsViewController &openPager(int index, int instance)
    {
        pager = std::make_shared<WorkoutLogsViewController>();
        pager->setWorkoutIndex(index);
        pager->setWorkoutInstance(instance);
        pager->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(pager, true);
        settle();
        return *pager;
    }
    bool pagerOnTop() const { return navigation->topViewController() == pager.get(); }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Until `done` holds, moving the manual clock too.
    bool settleUntil(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock.clock.advance(0.1);
            return done();
        });
    }

    WorkoutLogGPSView *shownPage() const
    {
        auto *cell = pager->cellForShownPage();
        return cell ? cell->gpsView() : nullptr;
    }
    // The logs of the fixture's makeLog, each ending an hour after the last:
    // logs[0] is the oldest.
    QList<std::shared_ptr<WorkoutLogRecord>> makeLogs(qint32 index, int count, int routePoints = 0)
    {
        QList<std::shared_ptr<WorkoutLogRecord>> logs;
        for (int i = 0; i < count; ++i)
            logs << makeLog(index, 3600.0 * i, 2, routePoints);
        return logs;
    }

    // Presses "Yes" on the delete confirmation.
    void confirmDelete()
    {
        pager->deleteBtnClicked();
        const auto confirmations = alertsTitled(WorkoutLogsViewController::kDeleteTitle);
        ASSERT_EQ(confirmations.size(), 1);
        confirmations.first()->dismissWithClickedButtonIndex(1, false);
        settle();
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
