#pragma once

#include "app/features/community/friends/KovaFollowInviteViewController.h"
#include "app/features/community/invite/ConnectFriendsMenu.h"

#include "platform/mail/MailComposeViewController.h"
#include "platform/mail/MessageComposer.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPointer>

#include <memory>

#include "app/features/community/friends/SearchFriendsBar.h"

namespace platform::ui {
class TableView;
}

// The Connect Friends menu: find friends among the contacts or on the
// social network, invite by text or e-mail, and a search field that opens
// the name search. Each finding choice pushes a new follow and invite list.
//
// Contacts are read only after the address book's access was granted; a
// grant given through this screen's explanation is logged once to the
// security log with the signed-in user's id. The social-network row is
// shown only while a social session is installed. The social token and the
// contacts' addresses never reach a log. Main thread only.
class ConnectFriendsViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::mail::MailComposeViewControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(QColor trainerColor READ trainerColor WRITE setTrainerColor)

public:
    static inline const QString kStoryboard = QStringLiteral("ConnectFriendsViewController");
    static inline const QString kIdentifier = QStringLiteral("ConnectFriendsViewController");
    static inline const QString kCellIdentifier = QStringLiteral("ConnectFriendsCell");
    static inline const QString kFriendListPermission = QStringLiteral("user_friends");
    static constexpr int kRowHeight = 54;

    ConnectFriendsViewController();
    ~ConnectFriendsViewController() override;

    // Makes the screen the registry's "ConnectFriendsViewController".
    static void registerInStoryboard();

    QColor trainerColor() const { return m_trainerColor; }
    void setTrainerColor(const QColor &color) { m_trainerColor = color; }

    platform::ui::TableView *conFriendsTableView() const { return m_tableView; }
    SearchFriendsBar *searchBar() const { return m_searchBar; }
    const QList<QList<ConnectFriendsMenu::Item>> &menu() const { return m_menu; }

    void displayContacts();
    void followContacts();
    void followFacebookFriends();
    void loginToFacebook();
    void followFacebookFriendsAfterCheckingFriendListPermissionForSession();
    void inviteViaText();
    void inviteViaEmail();
    // Opens the name search instead of editing here; always false.
    bool searchBarShouldBeginEditing();

    int numberOfSections(platform::ui::TableView *tableView) override;
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    double heightForFooterInSection(platform::ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void mailComposeController(platform::mail::MailComposeViewController &controller,
                               platform::mail::MailComposeResult result,
                               const std::optional<platform::Error> &error) override;
    void messageComposeViewControllerDidFinishWithResult(platform::mail::MessageComposeResult result);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pushList(int mode, bool animated);
    void logContactsGrant();

    QColor m_trainerColor = QColor(Qt::black);
    QList<QList<ConnectFriendsMenu::Item>> m_menu;
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<SearchFriendsBar> m_searchBar;
    std::shared_ptr<platform::mail::MailComposeViewController> m_mailComposer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
