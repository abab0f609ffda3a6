/*
 * Assembles the main window: registers the screens, builds the tabs, colours the bars and puts the
 * tab bar controller into the window. The constructor does this in a deliberate order, and the
 * destructor undoes the links that lead back to this object. In between, control comes in by two
 * paths: the trainer-change notification re-colours the bars, and the tab bar controller's
 * delegate call logs the selected tab. The signed-in check can be passed in and is asked only when
 * the community tab is picked.
 */
#include "app/program/startup/AppShell.h"

#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/community/invite/ConnectFriendsViewController.h"
#include "app/features/community/screens/BuddyViewController.h"
#include "app/features/community/screens/KovaCommunityNewsListViewController.h"
#include "app/features/community/screens/KovaCommunityProfileViewController.h"
#include "app/features/events/detail/KovaEventDetailViewController.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/features/onboarding/ClosingPromptScreens.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/links/CommunityBadgeCounters.h"
#include "app/features/events/registration/RegistrationViewController.h"
#include "app/features/events/screens/KovaSearchViewController.h"
#include "app/features/events/screens/LocationSettingsViewController.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/features/events/signup/KovaSignUpEventViewController.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/settings/about/MovaraDotComAppListViewController.h"
#include "app/features/settings/about/SettingsAboutView.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"
#include "app/features/settings/options/PaceHelpViewController.h"
#include "app/features/settings/profile/ImagePickerPhotoSource.h"
#include "app/features/settings/profile/UserProfileViewController.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/features/settings/root/WorkoutSettingsViewController.h"
#include "app/screenkit/shell/BarTheming.h"
#include "app/screenkit/shell/KOVATabBar.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/shell/ViewControllerJumpforward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

using platform::NotificationCenter;
using platform::ui::NavigationController;
using platform::ui::TabBarController;
using platform::ui::ViewController;

// Members are initialised in the order the header declares them, so m_tabBar must stay declared
// before m_tabBarController, which is built from it.
AppShell::AppShell(SignedInCheck isLoggedIn)
    : m_isLoggedIn(std::move(isLoggedIn))
    , m_tabBar(new KOVATabBar)
    , m_tabBarController(std::make_shared<TabBarController>(m_tabBar))
{
    // An empty check is replaced here, so didSelectViewController can call it without testing. The
    // lambda asks LoginManager at each call, so a sign-in or sign-out after launch counts.
    if (!m_isLoggedIn)
        m_isLoggedIn = [] { return LoginManager::sharedInstance().isLoggedIn(); };

    // The registrations run before makeTabControllers() below, so the screens are known by the
    // time the tabs are made.
    ViewControllerJumpforward::load();
    KovaWorkoutViewController::registerInStoryboard();
    KovaLogListViewController::registerInStoryboard();
    SettingsAboutView::registerInStoryboard();
    MovaraDotComAppListViewController::registerInStoryboard();
    EditWeightViewcontroller::registerInStoryboard();
    PaceHelpViewController::registerInStoryboard();
    KovaCommunityConnectionsViewController::registerInStoryboard();
    ConnectFriendsViewController::registerInStoryboard();
    SearchViewController::registerInStoryboard();
    KovaSearchViewController::installAsSearchScreen();
    LocationSettingsViewController::registerInStoryboard();
    KovaCommunityNewsListViewController::registerInStoryboard();
    SettingsView::registerInStoryboard();
    WorkoutSettingsViewController::registerInStoryboard();
    UserProfileViewController::registerInStoryboard();
    ImagePickerPhotoSource::install();
    KovaCommunityProfileViewController::registerInStoryboard();
    KovaEventDetailViewController::registerInStoryboard();
    RegistrationViewController::registerInStoryboard();
    KovaSignUpEventViewController::registerInStoryboard();
    BuddyViewController::registerInStoryboard();
    // The screens features open in each other (FeatureScreenLinks).
    BadgeScreens::registerInStoryboard();
    WorkoutStatisticsViewController::registerInStoryboard();
    WorkoutCompleteViewController::registerInStoryboard();
    TrainerSelectorViewController::registerInStoryboard();
    ClosingPromptScreens::registerInStoryboard();
    // The community tab's news button reads and clears the icon badge's
    // counters, which the application delegate keeps.
    CommunityBadgeCounters::install(&kovaAppDelegate::badgeCountForKey,
                                    [] { kovaAppDelegate::shared().updateBadgeIconNumber(); });
    TabRoots::registerPlaceholders();
    m_tabBarController->setViewControllers(TabRoots::makeTabControllers());

    // The observer added below hears only later trainer changes, so the first colouring is done by
    // hand.
    changeNavTabBarColor();
    // Selected before the delegate is set, so this initial choice cannot reach
    // didSelectViewController and be logged as if the user had picked the tab.
    m_tabBarController->setSelectedIndex(TabRoots::WorkoutTab);
    m_tabBarController->setDelegate(this);

    // The lambda captures this, and this is also the observer key: the destructor's
    // removeObserver(this) relies on the two being the same object.
    NotificationCenter::defaultCenter().addObserver(this, TrainerManager::kTrainerTypeChangedNotification,
                                                    [this](const platform::Notification &) {
                                                        changeNavTabBarColor();
                                                    });
    m_window.setRootViewController(m_tabBarController);
}

// Cuts the ways back to this object while its members still exist. The tab bar controller is
// shared and may outlive the shell through another holder, so its delegate must not keep pointing
// here.
AppShell::~AppShell()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_tabBarController->setDelegate(nullptr);
    m_window.setRootViewController(nullptr);
}

// Without a current trainer the bars keep the colours they have.
void AppShell::changeNavTabBarColor()
{
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        BarTheming::changeNavTabBarColor(*m_tabBarController, *trainer);
}

// The empty default doubles as the signal for "not a tab": didSelectViewController then neither
// logs nor touches a stack.
QString AppShell::selectionEventForTab(int index)
{
    switch (index) {
    case TabRoots::LogTab: return QStringLiteral("SELECTED_LOG_TAB");
    case TabRoots::CommunityTab: return QStringLiteral("SELECTED_BUDDY_TAB");
    case TabRoots::WorkoutTab: return QStringLiteral("SELECTED_WORKOUT_TAB");
    case TabRoots::EventsTab: return QStringLiteral("SELECTED_EVENT_TAB");
    case TabRoots::SettingsTab: return QStringLiteral("SELECTED_SETTINGS_TAB");
    default: return {};
    }
}

void AppShell::didSelectViewController(TabBarController &tabs, ViewController &controller)
{
    // The tab is identified by its position among the tab controllers, so their order must match
    // the TabRoots indices.
    const int index = int(tabs.viewControllers().indexOf(&controller));
    const QString event = selectionEventForTab(index);
    if (event.isEmpty())
        return;
    EventLogger::logEvent(event);
    // The event is already logged at this point, signed in or not. Signed out, the stack drops to
    // its root without animation, so no deeper community screen stays open. A controller that is
    // not a NavigationController casts to null and is left alone.
    if (index == TabRoots::CommunityTab && !m_isLoggedIn()) {
        if (auto *navigation = qobject_cast<NavigationController *>(&controller))
            navigation->popToRootViewControllerAnimated(false);
    }
}
