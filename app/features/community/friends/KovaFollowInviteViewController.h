#pragma once

#include "app/services/community/KovaCommunityAPIManager.h"

#include "platform/mail/MailComposeViewController.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>

class MobileUser;
class SearchFriendsBar;

namespace platform::ui {
class Button;
class TableView;
} // namespace platform::ui

// The people found for the signed-in user, to follow or to invite, in one
// of three modes fixed when it is made: 0 the address book's contacts
// matched with members (a follow section and an invite section), 1 the
// social network's friends who are members, 2 members found by a name
// search. Follows change the rows locally; nothing is reloaded after them.
//
// The social token and the contacts' addresses go only into the bodies of
// their HTTPS requests and the mail composer, never into a log.
class KovaFollowInviteViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::mail::MailComposeViewControllerDelegate
{
    Q_OBJECT

public:
    enum Mode { ContactsMode = 0, SocialNetworkMode = 1, SearchMode = 2 };
    static constexpr int kFollowAllTag = -2;
    static constexpr int kInviteAllTag = -3;
    using Contacts = KovaCommunityAPIManager::Contacts;
    using Users = KovaCommunityAPIManager::Users;
    // Reads the address book once and calls back with its contacts or an
    // error; the opener gives it (the list has no address book of its own).
    using ContactsReadCompletion = std::function<void(Contacts, std::optional<platform::Error>)>;
    using ContactsReader = std::function<void(ContactsReadCompletion)>;

    explicit KovaFollowInviteViewController(int followInviteMode);
    ~KovaFollowInviteViewController() override;

    int followInviteMode() const { return m_followInviteMode; }
    int numberOfSectionsInList() const { return m_numberOfSections; }
    QColor trainerColor() const { return m_trainerColor; }
    void setTrainerColor(const QColor &color) { m_trainerColor = color; }
    void setContactsReader(ContactsReader reader) { m_contactsReader = std::move(reader); }

    const Contacts &friendsArray() const { return m_friendsArray; }
    const Users &followSectionDataSource() const { return m_followSectionDataSource; }
    const Contacts &inviteSectionDataSource() const { return m_inviteSectionDataSource; }
    QString searchGuidanceTxt() const { return m_searchGuidanceTxt; }
    platform::ui::TableView *tableView() const { return m_tableView; }
    SearchFriendsBar *searchBar() const { return m_searchBar; }

    void loadContactsFromAddressBook();
    void sendRequestFindUsersByContacts();
    void loadContactsFromFacebook();
    void setupSearch();
    void fetchContactsWithQuery();
    void fetchDynamicSearchMessages();
    void searchBarCancelButtonClicked();
    void searchBarSearchButtonClicked();

    void didClickButton(platform::ui::Button *button);
    void followAll();
    void performFollowUserAtIndexPaths(const QList<platform::ui::IndexPath> &indexPaths, int followType);
    void inviteAll();
    void inviteIndividual(const std::shared_ptr<CommunityContact> &contact);
    void inviteViaEmail(const QStringList &addresses);
    static bool doesContactHaveAtleastOneEmail(const CommunityContact &contact);
    // "%lu %@%@ on %@" of a section holding `count` entries.
    static QString sectionHeaderText(int section, qsizetype count);

    // Table data source and delegate.
    int numberOfSections(platform::ui::TableView *tableView) override;
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void mailComposeController(platform::mail::MailComposeViewController &controller,
                               platform::mail::MailComposeResult result,
                               const std::optional<platform::Error> &error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool showsNoResultsRow() const;
    static void reportFailure(const platform::Error &error, const QString &action);

    int m_numberOfSections = 1;
    Contacts m_friendsArray;
    Users m_followSectionDataSource;
    Contacts m_inviteSectionDataSource;
    QString m_searchGuidanceTxt;
    // The last search answered with nobody: a "No results" row stands above
    // the guidance until the next search.
    bool m_searchFoundNobody = false;
    std::unique_ptr<KovaCommunityAPIManager> m_communityAPIManager;
    int m_followInviteMode = 0;
    QColor m_trainerColor = QColor(Qt::black);
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<SearchFriendsBar> m_searchBar;
    ContactsReader m_contactsReader;
    std::shared_ptr<platform::mail::MailComposeViewController> m_composer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
