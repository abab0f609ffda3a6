/*
 * Drives a workout's comment and high-five screens from the outside: a test queues the service's
 * answers, opens a screen by clicking in the log pager, then reads rows, alerts and recorded
 * requests. Answers have to be queued before openFromPager, because that call waits until the new
 * screen's spinner stops. Profile screens are replaced by a fake through the shared storyboard
 * registry, and teardown takes that registration out again.
 */
#pragma once

#include "tests/app/features/history/pager/PagerTestSupport.h"

#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/workout/BuddyCommentTableCell.h"
#include "app/features/community/workout/WorkoutCommentViewController.h"
#include "app/features/community/workout/WorkoutCommunityScreens.h"
#include "app/features/community/workout/WorkoutHighFiveViewController.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"

#include <QPushButton>
#include <QTest>

namespace kova::test {

// Stands in for the member profile screen: records the member it opened.
class WorkoutProfileFake : public platform::ui::ViewController, public CommunityProfileOpening
{
public:
    qint64 userId = 0;
    QString navigationTitle;
    void setUserId(qint64 id) override { userId = id; }
    void setNavigationTitle(const QString &title) override { navigationTitle = title; }
};

// The log pager of one synced workout ("g-1", two comments and two high
// fives counted) with the community's workout screens installed, as the
// app installs them; profiles open a fake.
class WorkoutSocialTest : public PagerTest
{
protected:
    static inline const QString kGuid = QStringLiteral("g-1");
    // Holds the fakes in the order they were opened. The shared pointers keep them readable after
    // the navigation has let them go.
    QList<std::shared_ptr<WorkoutProfileFake>> profiles;

    void SetUp() override
    {
        PagerTest::SetUp();
        WorkoutCommunityScreens::install();
        // The factory captures this fixture, so the registration must not outlive it; TearDown
        // removes it.
        platform::ui::StoryboardRegistry::shared().registerController(
            CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier, [this] {
                auto profile = std::make_shared<WorkoutProfileFake>();
                profiles << profile;
                return profile;
            });
    }
    void TearDown() override
    {
        // Alerts go first, without animation, and settle runs what they leave pending while the
        // window and the registrations still exist.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        settle();
        platform::ui::StoryboardRegistry::shared().unregisterController(CommunityProfileOpening::kStoryboardName,
                                                                        CommunityProfileOpening::kIdentifier);
        LogCommunityScreens::setCurrent(nullptr);
        PagerTest::TearDown();
    }

    // A missing userId leaves the key out altogether. So does a null message, while an empty but
    // non-null one is sent as an empty text.
    static QVariantMap member(const QString &name, std::optional<qint64> userId, const QString &message = {})
    {
        QVariantMap row{{"displayName", name}, {"pictureUrl", ""}};
        if (userId)
            row.insert("userId", *userId);
        if (!message.isNull())
            row.insert("message", message);
        return row;
    }
    // The rows sit three levels down, for example results, then getWorkoutComments, then comments;
    // the first name is the call and the second its list.
    static ScriptedAnswer listAnswer(const QString &call, const QString &key, const QVariantList &rows)
    {
        return ScriptedAnswer::json(QVariantMap{{"success", true}, {"results", QVariantMap{{call, QVariantMap{{key, rows}}}}}});
    }
    void answerComments(const QVariantList &rows)
    {
        apiService.enqueue("POST", WorkoutNetworkHelper::kCommentsPath,
                           listAnswer("getWorkoutComments", "comments", rows));
    }
    void answerHighFives(const QVariantList &rows)
    {
        apiService.enqueue("POST", WorkoutNetworkHelper::kHighFivesPath,
                           listAnswer("getWorkoutHighFives", "highFives", rows));
    }

    // Opens the pager on the synced log and taps its comment or high-five
    // button through the window; the screen it pushed, or null.
    template <typename Screen>
    Screen *openFromPager()
    {
        // The log and the pager take the same arguments (3, 0), so the page shown is this log's.
        // The guid and totals are set before the page is built from it.
        auto log = makeLog(3, 0);
        log->setWorkoutGuid(kGuid);
        log->setCommentTotal(2);
        log->setHighFiveTotal(2);
        openPager(3, 0);
        if (!shownPage())
            return nullptr;
        // Any Screen other than the comment screen takes the high-five button. The casts give both
        // branches one common type.
        QWidget *button = std::is_same_v<Screen, WorkoutCommentViewController>
                              ? static_cast<QWidget *>(shownPage()->commentBtn())
                              : static_cast<QWidget *>(shownPage()->likeBtn());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        auto *screen = qobject_cast<Screen *>(navigation->topViewController());
        // The spinner is read only when the expected screen was pushed; otherwise null goes back
        // to the test.
        if (screen)
            settleUntil([&] { return !screen->spinner()->isAnimating(); });
        settle();
        return screen;
    }

    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }
    // The request's JSON body without the "appName" every client call adds.
    static QVariantMap jsonBody(const RecordedRequest &request)
    {
        // A body that is not valid JSON gives an empty map here, not a failure.
        QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
        body.remove("appName");
        return body;
    }
    // Taps an alert's button as the user does.
    void tapAlertButton(platform::ui::AlertView *alert, int index)
    {
        QPushButton *button = alert->buttonAtIndex(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }

    static BuddyCommentTableCell *rowCell(platform::ui::TableView *table, int row)
    {
        return qobject_cast<BuddyCommentTableCell *>(table->cellForRowAtIndexPath({0, row}));
    }
    void tapRow(platform::ui::TableView *table, int row)
    {
        auto *cell = rowCell(table, row);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(cell);
        // Clicks 20 from the right edge at half height: a cell 320 wide and 60 high is hit at
        // (300, 30).
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() - 20, cell->height() / 2));
        settle();
    }

    QImage saveCommunityShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_COMMUNITY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
