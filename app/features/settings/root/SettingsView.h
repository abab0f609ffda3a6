#pragma once

#include "platform/mail/MailComposeViewController.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"

#include <QPointer>

#include <memory>

class NotificationManagerNetworkHelper;
struct SettingsRow;
class UserNetworkHelper;

// The root of the settings tab: "Account", "APP OPTIONS" and "SUPPORT" in a
// grouped table whose account section follows the sign-in state at every
// reload. The weight and the units are read from the preferences each time a
// row is built, never kept. Sign-out, the private-account switch, clearing
// the history, resetting the app and the feedback mail act from here; the
// screens it opens come through the storyboard registry and
// SettingsScreenLinks. No row shows a volume control. The desktop has no
// system settings page for the app, so the permissions a phone's system
// settings would hold are shown and changed here: the contacts access that
// the app's own prompt asked for, location access and notifications. The
// permission alerts open this screen over whatever is on screen (as a phone
// leaves for its settings and comes back to the same place), brought to the
// permission's row, with a back button that closes it. Main thread only.
class SettingsView : public platform::ui::ViewController,
                     private platform::ui::TableViewDataSource,
                     private platform::ui::TableViewDelegate,
                     private platform::ui::ActionSheetDelegate,
                     private platform::mail::MailComposeViewControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("SettingsView");
    static inline const QString kCellIdentifier = QStringLiteral("SettingsViewCell");
    static inline const QString kSwitchCellIdentifier = QStringLiteral("SettingsViewSwitchCell");
    static constexpr int kClearHistoryTag = 3;
    static constexpr int kResetAppTag = 4;

    enum Section { AccountSection = 0, OptionsSection = 1, SupportSection = 2 };

    SettingsView();
    ~SettingsView() override;

    // Puts the screen at the root of the settings tab ("Main"/"SettingsView")
    // unless a screen is registered there already, and installs
    // openForPermission as the app's way to its settings
    // (SettingsLink).
    static void registerInStoryboard();

    // A new settings screen presented over the key window's top-most screen,
    // showing the row of `deniedPermissionType` (a DeniedPermissionType; -1
    // or a permission without a row: the top of the table). False when no
    // window shows a screen.
    static bool openForPermission(int deniedPermissionType);
    // The row shown (scrolled to and selected) at the next appearance.
    void setShownPermission(int deniedPermissionType) { m_shownPermission = deniedPermissionType; }
    // The row of a permission, if it has one.
    static std::optional<platform::ui::IndexPath> rowForPermission(int deniedPermissionType);

    // The rows of `section` in order: the account section's by the sign-in
    // state. A row's kind gives its cell and height; its tap, its action.
    static const QList<SettingsRow> &rowsOf(int section);

    // The weight from the preferences: "%d lbs", or "%d kg" with metric
    // units, rounded half up.
    static QString weightText();

    platform::ui::TableView *tableView() const { return m_tableView; }
    QWidget *tableFooterView() const { return m_tableFooterView; }
    platform::ui::Button *signOutButton() const { return m_signOutButton; }
    platform::ui::Button *deleteAccountButton() const { return m_deleteAccountButton; }
    platform::ui::ActionSheet *actionSheet() const { return m_actionSheet; }

    // The Sign Out button's action: asks first.
    void signOut();
    // Asks, then signs out and opens the account-deletion page.
    void deleteAccount();
    void viewProfile();
    // The sign-in row's button.
    void signIn();
    // The sign-out steps without the confirmation.
    void clearLoginData();
    void setProfilePublicOrPrivate(bool isPublic);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfSections(platform::ui::TableView *) override { return 3; }
    int numberOfRowsInSection(platform::ui::TableView *, int section) override;
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *, int) override { return 0; }
    double heightForFooterInSection(platform::ui::TableView *, int) override { return 0; }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &sheet, int buttonIndex) override;
    void mailComposeController(platform::mail::MailComposeViewController &controller,
                               platform::mail::MailComposeResult result,
                               const std::optional<platform::Error> &error) override;

    static const SettingsRow *rowAt(const platform::ui::IndexPath &indexPath);
    platform::ui::TableViewCell *headerCell(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath,
                                            const QString &title);
    platform::ui::TableViewCell *accountCell(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath);
    platform::ui::TableViewCell *weightCell(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath);
    platform::ui::TableViewCell *unitsCell(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath,
                                           const QString &title);
    void openWeightEditor();
    void openBadges();
    void openWorkoutOptions();
    void askToClearHistory();
    void askToResetApp();
    platform::ui::TableViewCell *plainCell(platform::ui::TableView *tableView, const QString &title, bool arrow);
    void showSheet(const QString &title, const QString &destructive, int tag);
    void clearHistory();
    void resetApp();
    void resetAppNow();
    void logout();
    void showFeedbackMail();
    void deselectSelectedRow();
    void push(std::shared_ptr<platform::ui::ViewController> screen);
    void updateFooter();
    void placeFooterButtons();
    platform::ui::TableViewCell *switchCell(platform::ui::TableView *tableView, const QString &title, bool on,
                                            std::function<void(bool on)> changed);

    QPointer<platform::ui::TableView> m_tableView;
    QPointer<platform::ui::ActionSheet> m_actionSheet;
    int m_actionSheetTag = 0;
    QPointer<QWidget> m_tableFooterView;
    QPointer<platform::ui::Button> m_signOutButton;
    QPointer<platform::ui::Button> m_deleteAccountButton;
    std::shared_ptr<NotificationManagerNetworkHelper> m_notificationManagerNetworkHelper;
    std::shared_ptr<UserNetworkHelper> m_userNetworkHelper;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_shownPermission = -1;
    // Presented by openForPermission: a back button closes it.
    bool m_closesWithBack = false;
};
