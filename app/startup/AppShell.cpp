/*
 * Builds the app's main window: it registers the screens, makes the tab controllers under a custom
 * tab bar and puts them in the window. From then on it answers two things: a change of trainer
 * type recolours the bars, and a tab selection logs an event and may take the community tab back
 * to its root. The TabRoots constants serve as positions in the controller list, so the order of
 * the tabs must match them.
 */
#include "app/startup/AppShell.h"

#include "app/account/EventLogger.h"
#include "app/account/LoginManager.h"
#include "app/coaching/TrainerManager.h"
#include "app/coaching/tab/KovaWorkoutViewController.h"
#include "app/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/community/invite/ConnectFriendsViewController.h"
#include "app/community/screens/BuddyViewController.h"
#include "app/community/screens/KovaCommunityNewsListViewController.h"
#include "app/community/screens/KovaCommunityProfileViewController.h"
#include "app/events/detail/KovaEventDetailViewController.h"
#include "app/events/registration/RegistrationViewController.h"
#include "app/events/screens/KovaSearchViewController.h"
#include "app/events/screens/LocationSettingsViewController.h"
#include "app/events/screens/SearchViewController.h"
#include "app/events/signup/KovaSignUpEventViewController.h"
#include "app/history/logtab/KovaLogListViewController.h"
#include "app/settings/about/MovaraDotComAppListViewController.h"
#include "app/settings/about/SettingsAboutView.h"
#include "app/settings/options/EditWeightViewcontroller.h"
#include "app/settings/options/PaceHelpViewController.h"
#include "app/settings/profile/ImagePickerPhotoSource.h"
#include "app/settings/profile/UserProfileViewController.h"
#include "app/settings/root/SettingsView.h"
#include "app/settings/root/WorkoutSettingsViewController.h"
#include "app/shell/BarTheming.h"
#include "app/shell/KOVATabBar.h"
#include "app/shell/TabRoots.h"
#include "app/shell/ViewControllerJumpforward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

using platform::NotificationCenter;
using platform::ui::NavigationController;
using platform::ui::TabBarController;
using platform::ui::ViewController;

// m_tabBar has to be declared before m_tabBarController, whose initialiser reads it.
AppShell::AppShell(SignedInCheck isLoggedIn)
    : m_isLoggedIn(std::move(isLoggedIn))
    , m_tabBar(new KOVATabBar)
    , m_tabBarController(std::make_shared<TabBarController>(m_tabBar))
{
    // An empty check falls back to the login manager, asked afresh at each call, so a later
    // sign-in or sign-out counts.
    if (!m_isLoggedIn)
        m_isLoggedIn = [] { return LoginManager::sharedInstance().isLoggedIn(); };

    // Everything is registered before the tabs are made; a screen asked for by a name not yet
    // registered would come out as a placeholder.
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
    TabRoots::registerPlaceholders();
    m_tabBarController->setViewControllers(TabRoots::makeTabControllers());

    // The notification tells only of later changes, so the current trainer's colours are applied
    // once here.
    changeNavTabBarColor();
    // Selected before the delegate is set, so the opening tab does not pass through
    // didSelectViewController and logs no event.
    m_tabBarController->setSelectedIndex(TabRoots::WorkoutTab);
    m_tabBarController->setDelegate(this);

    NotificationCenter::defaultCenter().addObserver(this, TrainerManager::kTrainerTypeChangedNotification,
                                                    [this](const platform::Notification &) {
                                                        changeNavTabBarColor();
                                                    });
    m_window.setRootViewController(m_tabBarController);
}

// The observer captures this and the delegate points at it, while the tab bar controller is shared
// and can outlive the shell, so both links are cut before the members go.
AppShell::~AppShell()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_tabBarController->setDelegate(nullptr);
    m_window.setRootViewController(nullptr);
}

void AppShell::changeNavTabBarColor()
{
    // Without a current trainer the bars keep the colours they have.
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        BarTheming::changeNavTabBarColor(*m_tabBarController, *trainer);
}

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
    const int index = int(tabs.viewControllers().indexOf(&controller));
    const QString event = selectionEventForTab(index);
    // A controller outside the tabs gives index -1, hence no event name, and leaves here before
    // anything is logged or popped.
    if (event.isEmpty())
        return;
    EventLogger::logEvent(event);
    // Signed out, the community tab drops back to its first screen, so nothing pushed earlier
    // stays open; the selection has already been logged by then.
    if (index == TabRoots::CommunityTab && !m_isLoggedIn()) {
        if (auto *navigation = qobject_cast<NavigationController *>(&controller))
            navigation->popToRootViewControllerAnimated(false);
    }
}
