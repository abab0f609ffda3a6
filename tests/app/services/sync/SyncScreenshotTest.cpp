/*
 * Runs one sync that raises two alerts in turn, an import prompt and then a problem alert, and
 * checks the wording and buttons of each before saving its picture. A log seeded on the server and
 * a local log whose upload fails set up the two cases. The prompt is answered before the test
 * waits for the second alert.
 */
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace kova::test {
namespace {

class SyncScreenshotTest : public WorkoutSyncTest
{
protected:
    // Renders the alert into build/screenshots/history/ for people to look
    // at, and checks that every text fits its frame.
    void shoot(platform::ui::AlertView &alert, const QString &name)
    {
        for (const QLabel *label : alert.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // A wrapped label's size hint need not match its current width, so the height is
            // computed for the width it really has.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            // A clipped text fails the test without stopping it, so the picture is still taken.
            EXPECT_LE(needed, label->height()) << qPrintable(label->text());
        }
        const QImage image = alert.grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QString path = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        // QImage::save does not create missing directories.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
    }
};

TEST_F(SyncScreenshotTest, ImportPromptAndSyncProblemAlert)
{
    expectSyncProblems(1);
    signIn();
    workouts.seedLog(kUser, serverLog(2, "1"));
    makeLog(0, 0);
    // Only uploads fail; other requests pass without a fault.
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath ? LocalService::Fault::ServerError
                                                                 : LocalService::Fault::None;
    });

    helper->synchWorkoutsToServer();
    // Must stop here on a timeout, as first() needs a non-empty list.
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    auto *prompt = alertsTitled(SyncWorkoutHelper::kPromptTitle).first();
    EXPECT_EQ(prompt->message(), SyncWorkoutHelper::kPromptMessage);
    ASSERT_EQ(prompt->numberOfButtons(), 2);
    EXPECT_EQ(prompt->buttonTitleAtIndex(0), "No thanks");
    EXPECT_EQ(prompt->buttonTitleAtIndex(1), "OK");
    shoot(*prompt, "sync-import-prompt.png");
    // Button 0 is "No thanks", which declines the import.
    prompt->dismissWithClickedButtonIndex(0, false);

    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kProblemTitle).isEmpty(); }));
    auto *problem = alertsTitled(SyncWorkoutHelper::kProblemTitle).first();
    EXPECT_EQ(problem->message(), SyncWorkoutHelper::kProblemMessage);
    ASSERT_EQ(problem->numberOfButtons(), 1);
    EXPECT_EQ(problem->buttonTitleAtIndex(0), "OK");
    shoot(*problem, "sync-problem.png");
}

} // namespace
} // namespace kova::test
