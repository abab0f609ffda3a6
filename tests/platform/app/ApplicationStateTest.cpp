/*
 * Drives the shared Application between Active, Inactive and Background and checks which
 * notifications it posts, in which order, and what state an observer reads as each arrives. The
 * states form a line with Inactive in the middle, and a jump across it posts the notification of
 * each step passed. Application::shared() outlives a test, so each one sets its starting state
 * before it constructs the fixture that records.
 */
#include "platform/app/Application.h"
#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using platform::Application;
using platform::ApplicationState;

const QString kResign = platform::kApplicationWillResignActiveNotification;
const QString kBackground = platform::kApplicationDidEnterBackgroundNotification;
const QString kForeground = platform::kApplicationWillEnterForegroundNotification;
const QString kActive = platform::kApplicationDidBecomeActiveNotification;

// Collects the state notifications, with the state each observer saw.
class ApplicationStateFixture
{
public:
    // The callbacks capture this, so the destructor has to remove them before the lists go away.
    // Construct the fixture after the starting state is set, or the notifications of that setup
    // land in the lists too.
    ApplicationStateFixture()
    {
        for (const QString &name : {kResign, kBackground, kForeground, kActive}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const platform::Notification &n) {
                    EXPECT_EQ(n.object, &Application::shared());
                    posted.append(n.name);
                    // Read inside the callback, so it tells whether the state had already changed
                    // when the notification was posted; entry i belongs to posted[i].
                    seenStates.append(Application::shared().applicationState());
                });
        }
    }
    ~ApplicationStateFixture() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    QStringList posted;
    QList<ApplicationState> seenStates;
};

struct TransitionCase
{
    const char *name;
    ApplicationState from;
    ApplicationState to;
    QStringList expected;
};

class ApplicationTransitionTest : public ::testing::TestWithParam<TransitionCase>
{
};

TEST_P(ApplicationTransitionTest, PostsEveryEdgeWalkedInOrder)
{
    const TransitionCase &c = GetParam();
    Application::shared().setApplicationState(c.from);
    ApplicationStateFixture observed;
    Application::shared().setApplicationState(c.to);
    EXPECT_EQ(observed.posted, c.expected);
    EXPECT_EQ(Application::shared().applicationState(), c.to);
}

// BackgroundToActive is BackgroundToInactive and InactiveToActive in a row, so kForeground comes
// before kActive; ActiveToBackground joins its two steps the same way.
INSTANTIATE_TEST_SUITE_P(
    Transitions, ApplicationTransitionTest,
    ::testing::Values(
        TransitionCase{"ActiveToInactive", ApplicationState::Active, ApplicationState::Inactive, {kResign}},
        TransitionCase{"ActiveToBackground", ApplicationState::Active, ApplicationState::Background,
                       {kResign, kBackground}},
        TransitionCase{"InactiveToBackground", ApplicationState::Inactive, ApplicationState::Background,
                       {kBackground}},
        TransitionCase{"BackgroundToInactive", ApplicationState::Background, ApplicationState::Inactive,
                       {kForeground}},
        TransitionCase{"BackgroundToActive", ApplicationState::Background, ApplicationState::Active,
                       {kForeground, kActive}},
        TransitionCase{"InactiveToActive", ApplicationState::Inactive, ApplicationState::Active, {kActive}},
        TransitionCase{"SameStatePostsNothing", ApplicationState::Background, ApplicationState::Background,
                       {}}),
    [](const ::testing::TestParamInfo<TransitionCase> &info) { return info.param.name; });

// Going down, kResign still reads Active and kBackground reads Background; coming back,
// kForeground still reads Background and kActive reads Active. No observer reads Inactive, though
// both jumps cross it.
TEST(ApplicationStateTest, WillNotificationsSeeTheOldStateAndDidNotificationsTheNew)
{
    Application::shared().setApplicationState(ApplicationState::Active);
    ApplicationStateFixture observed;
    Application::shared().setApplicationState(ApplicationState::Background);
    Application::shared().setApplicationState(ApplicationState::Active);
    EXPECT_EQ(observed.seenStates,
              (QList<ApplicationState>{ApplicationState::Active, ApplicationState::Background,
                                       ApplicationState::Background, ApplicationState::Active}));
}

TEST(ApplicationStateTest, FollowsTheGuiApplicationState)
{
    Application &app = Application::shared(); // connects to the running QGuiApplication
    app.setApplicationState(ApplicationState::Active);
    ApplicationStateFixture observed;

    // Emitting the signal by hand reaches the connected Application without any real change of
    // state from the window system.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);

    // Hidden posts kResign and kBackground, Inactive posts kForeground, Suspended posts
    // kBackground again, and Active posts kForeground and kActive, six in all.
    EXPECT_EQ(observed.posted,
              (QStringList{kResign, kBackground, kForeground, kBackground, kForeground, kActive}));
}

} // namespace
