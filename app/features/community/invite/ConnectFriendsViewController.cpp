/*
 * Runs the Connect Friends table: m_menu, built in viewDidLoad, feeds the rows and also decides
 * what a tap does. Invitations go to a text or mail composer, while a tap on a finding row needs a
 * signed-in member, then contacts access or a Facebook session, and ends in pushList, which puts a
 * new list on the navigation stack. Alerts, access requests, login and text composing report
 * through callbacks, so those that use this object hold a copy of m_alive and test it first; the
 * destructor sets it to false.
 */
#include "app/features/community/invite/ConnectFriendsViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/plan/AppData.h"
#include "app/features/community/friends/SearchFriendsBar.h"
#include "app/features/community/invite/ConnectFriendsSectionHeader.h"
#include "app/screenkit/global/Alert.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewControllerGlobal.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "Quillon/SecurityPermissionType.h"
#include "platform/contacts/AddressBook.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SocialSession.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

using ConnectFriendsMenu::Entry;

const QColor kConnectFriendsCellTextColor = QColor::fromRgbF(0.2f, 0.2f, 0.22667f);

// Gives nullopt when nobody is signed in or the id is invalid or null, so that a missing id is not
// turned into an empty string.
std::optional<QString> connectFriendsUserId()
{
    auto &login = LoginManager::sharedInstance();
    const auto user = login.isLoggedIn() ? login.loggedInUser() : nullptr;
    if (!user || !user->userId().isValid() || user->userId().isNull())
        return std::nullopt;
    return user->userId().toString();
}

// Reads the address book for the contacts list; the addresses stay in the
// records handed to the list.
void readAddressBookContacts(KovaFollowInviteViewController::ContactsReadCompletion completion)
{
    platform::contacts::AddressBook::readContacts(
        [completion = std::move(completion)](const QList<platform::contacts::Contact> &contacts,
                                             const std::optional<platform::Error> &error) {
            KovaFollowInviteViewController::Contacts records;
            for (const auto &contact : contacts) {
                records << std::make_shared<CommunityContact>(
                    CommunityContact{contact.firstName, contact.lastName, contact.emails});
            }
            // Runs on an error too, with the records built so far and the error side by side;
            // telling a failed read from an empty address book is left to the receiver.
            completion(records, error);
        });
}

} // namespace

ConnectFriendsViewController::ConnectFriendsViewController() = default;

// Callbacks still waiting share the m_alive flag and return once it is false. The table and the
// mail composer know this object by plain pointer and may outlast it, so they are detached as
// well.
ConnectFriendsViewController::~ConnectFriendsViewController()
{
    *m_alive = false;
    // The QPointer is null if the table was never made or has already been destroyed.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_mailComposer)
        m_mailComposer->setMailComposeDelegate(nullptr);
}

void ConnectFriendsViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<ConnectFriendsViewController>(); });
}

void ConnectFriendsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("Connect Friends"));
    // The app's Back, as every other pushed screen has it.
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);

    // Decided once per load: a session installed or removed later does not change the rows, so the
    // Facebook methods look the session up again for themselves.
    m_menu = ConnectFriendsMenu::sections(platform::ui::SocialSession::installed() != nullptr);

    m_tableView = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, view());
    // What is the same for all rows is set here, when a cell is made. A reused cell then needs
    // only its title and icon replaced.
    m_tableView->registerCell(kCellIdentifier, [](const QString &identifier) {
        auto *cell = new platform::ui::TableViewCell(platform::ui::TableViewCell::Style::Default, identifier);
        cell->textLabel()->setFont(platform::ui::BundledFont::systemFont(14));
        QPalette palette = cell->textLabel()->palette();
        palette.setColor(QPalette::WindowText, kConnectFriendsCellTextColor);
        cell->textLabel()->setPalette(palette);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::Default);
        return cell;
    });
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setSeparatorColor(Qt::white);

    m_searchBar = new SearchFriendsBar;
    m_searchBar->resize(320, SearchFriendsBar::kHeight);
    m_searchBar->setPlaceholder(QStringLiteral("Search"));
    m_searchBar->setShowsCancelButton(false);
    // The bar stretches this 10 by 10 image over its whole area. The trainer colour is read at
    // this point, so it must be set before the view loads to reach the bar.
    m_searchBar->setBackgroundImage(
        QPixmap::fromImage(ImageGlobal::imageWithColor(m_trainerColor, QSizeF(10, 10)).bitmap()));
    // The field never takes input here: a tap opens the search list.
    m_searchBar->textField()->setFocusPolicy(Qt::NoFocus);
    // The focus policy alone does not stop mouse presses from reaching the field, so eventFilter
    // catches them.
    m_searchBar->textField()->installEventFilter(this);
    m_tableView->setTableHeaderView(m_searchBar);

    // The table is connected only after m_menu is filled, because the section and row callbacks
    // answer from it.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void ConnectFriendsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The menu starts below the bar, so the search field is never covered.
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ConnectFriendsViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
}

void ConnectFriendsViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // Both pointers are tested because they are null until viewDidLoad has made the widgets, and
    // again once those are destroyed.
    if (m_tableView)
        m_tableView->setGeometry(view()->rect());
    if (m_searchBar)
        m_searchBar->resize(view()->width(), SearchFriendsBar::kHeight);
}

// A press of any mouse button on the field opens the search list. Returning true swallows that
// press, so the line edit does not act on it, and everything else goes to the base class.
bool ConnectFriendsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_searchBar && watched == m_searchBar->textField() && event->type() == QEvent::MouseButtonPress) {
        searchBarShouldBeginEditing();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// --- Table ---

int ConnectFriendsViewController::numberOfSections(platform::ui::TableView *)
{
    return int(m_menu.size());
}

int ConnectFriendsViewController::numberOfRowsInSection(platform::ui::TableView *, int section)
{
    // A section outside the menu has zero rows; the test also keeps at() from being called with a
    // bad index.
    return section >= 0 && section < m_menu.size() ? int(m_menu.at(section).size()) : 0;
}

// The index path must lie within the counts reported above, since at() requires a valid index.
// Title and icon are both set on each call, so a reused cell keeps nothing of the row it showed
// before.
platform::ui::TableViewCell *ConnectFriendsViewController::cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                                                 const platform::ui::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell(kCellIdentifier, indexPath);
    const ConnectFriendsMenu::Item &item = m_menu.at(indexPath.section).at(indexPath.row);
    cell->textLabel()->setText(item.title);
    cell->imageView()->setPixmap(
        QPixmap::fromImage(ImageGlobal::imageWithImageName(item.iconName, m_trainerColor).bitmap()));
    return cell;
}

double ConnectFriendsViewController::heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &)
{
    return kRowHeight;
}

double ConnectFriendsViewController::heightForHeaderInSection(platform::ui::TableView *, int section)
{
    // Each height is the strip's offset plus its 68: 0 + 68 = 68 for the first section and 15 + 68
    // = 83 for the other. The offsets are chosen in viewForHeaderInSection and must change
    // together with these numbers.
    return section == 0 ? 68 : 83;
}

double ConnectFriendsViewController::heightForFooterInSection(platform::ui::TableView *, int)
{
    return 0;
}

QWidget *ConnectFriendsViewController::viewForHeaderInSection(platform::ui::TableView *tableView, int section)
{
    const bool follow = section == 0;
    // The subtitle starts with a newline, which the header turns into a line break, so title and
    // subtitle share one label on separate lines.
    auto *header = new ConnectFriendsSectionHeader(
        follow ? 0 : 15, follow ? QStringLiteral("Follow") : QStringLiteral("Invite"),
        follow ? QStringLiteral("\nFollow friends on %1").arg(Global::appDisplayName())
               : QStringLiteral("\nSend them an invite"));
    // The height comes from the method the table also asks, so the view and the room reported for
    // it agree.
    header->resize(tableView->width(), int(heightForHeaderInSection(tableView, section)));
    return header;
}

void ConnectFriendsViewController::didSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                                           const platform::ui::IndexPath &indexPath)
{
    // Done before any check, so the highlight goes away even when the tap leads nowhere or to
    // sign-in.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= m_menu.size()
        || indexPath.row < 0 || indexPath.row >= m_menu.at(indexPath.section).size())
        return;
    const Entry entry = m_menu.at(indexPath.section).at(indexPath.row).entry;
    // The two invitations return from inside the switch and so work without signing in. The two
    // finding entries break out of it to the login check.
    switch (entry) {
    case Entry::InviteByText:
        inviteViaText();
        return;
    case Entry::InviteByEmail:
        inviteViaEmail();
        return;
    case Entry::Contacts:
    case Entry::Facebook:
        break;
    }
    // Finding friends needs a member; the choice is not kept across sign-in.
    auto &login = LoginManager::sharedInstance();
    if (!login.isLoggedIn()) {
        login.loginWithCompletion({});
        return;
    }
    // A user already logged in to Facebook has only the friend list permission checked; otherwise
    // the login method takes over.
    if (entry == Entry::Contacts)
        displayContacts();
    else if (Global::isFacebookLoggedIn())
        followFacebookFriendsAfterCheckingFriendListPermissionForSession();
    else
        loginToFacebook();
}

// --- Contacts ---

void ConnectFriendsViewController::displayContacts()
{
    using platform::contacts::AccessState;
    // A refusal leads to an alert that can open Settings, and existing access goes straight to the
    // list. If the user was never asked, an explanation comes first, and the system is asked only
    // after Continue.
    switch (platform::contacts::AddressBook::accessState()) {
    case AccessState::Denied: {
        // Without an alert the tap simply ends here. The handler uses nothing of this screen, so
        // it needs no m_alive test.
        if (Alert *alert = GlobalAlerts::deniedPermissionAlertWithType(DeniedPermissionTypeContacts)) {
            alert->showWithHandler([](Alert &shown, int buttonIndex) {
                if (buttonIndex != shown.cancelButtonIndex())
                    SettingsLink::openForPermission(DeniedPermissionTypeContacts);
            });
        }
        return;
    }
    case AccessState::Granted:
        followContacts();
        return;
    case AccessState::NotDetermined: {
        auto *alert = new Alert(
            QStringLiteral("Connect Contacts"),
            QStringLiteral("Inviting friends is simple when choosing from the address book. %1 securely syncs your "
                           "phone's contacts to help you find and follow friends.")
                .arg(Global::appDisplayName()),
            QStringLiteral("Not Now"), {QStringLiteral("Continue")});
        // The flag is captured as a shared_ptr copy, so it can still be read after the controller
        // is gone, when the captured this no longer may be used.
        alert->showWithHandler([this, alive = m_alive](Alert &shown, int buttonIndex) {
            if (!*alive || buttonIndex == shown.cancelButtonIndex())
                return;
            // This is a second wait, during which the screen may also go away, so the flag is
            // handed on and tested again.
            platform::contacts::AddressBook::requestAccess([this, alive](bool granted) {
                if (!*alive || !granted)
                    return;
                // Logged only for a grant given just now; the Granted case above calls
                // followContacts directly and adds no entry.
                logContactsGrant();
                followContacts();
            });
        });
        return;
    }
    }
}

void ConnectFriendsViewController::logContactsGrant()
{
    // The user id is read at the time of the grant, not of the tap. If the member has signed out
    // in between, the event is built with nullopt.
    const auto event = quillon::RequestPermissionEvent::initWithType(
        quillon::rawValue(quillon::SecurityPermissionType::contact),
        QStringLiteral("request contact permission to find friends"), connectFriendsUserId());
    // The audit line is best effort; the list opens without it.
    quillon::SecurityLog::logEvent(event);
}

void ConnectFriendsViewController::followContacts()
{
    pushList(KovaFollowInviteViewController::ContactsMode, true);
}

void ConnectFriendsViewController::followFacebookFriends()
{
    pushList(KovaFollowInviteViewController::SocialNetworkMode, true);
}

bool ConnectFriendsViewController::searchBarShouldBeginEditing()
{
    pushList(KovaFollowInviteViewController::SearchMode, false);
    return false;
}

// The common end of the contacts, Facebook and search paths. Without a navigation controller it
// does nothing, and nothing is reported to the user.
void ConnectFriendsViewController::pushList(int mode, bool animated)
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    auto list = std::make_shared<KovaFollowInviteViewController>(mode);
    list->setTrainerColor(m_trainerColor);
    // Only the contacts list is given a reader here, so the other modes get no way to the address
    // book from this screen. The reader is a free function that holds no pointer to this
    // controller, so the list may outlive it.
    if (mode == KovaFollowInviteViewController::ContactsMode)
        list->setContactsReader(readAddressBookContacts);
    navigation->pushViewController(list, animated);
}

// --- Social network ---

void ConnectFriendsViewController::loginToFacebook()
{
    platform::ui::SocialSession *session = platform::ui::SocialSession::installed();
    // Captures nothing, so the login callback can keep its own copy after this method has
    // returned.
    const auto failed = [] {
        GlobalAlerts::alertWithTitle(QStringLiteral("Facebook Login Failed"),
                               QStringLiteral("Cannot login to Facebook. Please try again."));
    };
    if (!session) {
        failed();
        return;
    }
    // Both are needed to skip the login: a token without the friend list permission, or the
    // permission without a token, still leads to a new one.
    if (!session->currentAccessToken().isEmpty() && session->hasGrantedPermission(kFriendListPermission)) {
        followFacebookFriends();
        return;
    }
    // The session is logged out before the new login asks for all three permissions together.
    session->logOut();
    session->logIn({QStringLiteral("public_profile"), QStringLiteral("email"), kFriendListPermission}, nullptr,
                   [this, alive = m_alive, failed](const platform::ui::SocialSession::LogInResult &result) {
                       // Tested before the result is looked at, so a failed login raises no alert
                       // once the screen is gone.
                       if (!*alive)
                           return;
                       // Looked up again instead of captured, because the session may have been
                       // removed or replaced while the login was open.
                       platform::ui::SocialSession *current = platform::ui::SocialSession::installed();
                       // Cancelling is treated like an error and shows the same alert, as does a
                       // login that reports success but leaves no token.
                       if (result.error || result.isCancelled() || !current
                           || current->currentAccessToken().isEmpty()) {
                           failed();
                           return;
                       }
                       followFacebookFriends();
                   });
}

void ConnectFriendsViewController::followFacebookFriendsAfterCheckingFriendListPermissionForSession()
{
    platform::ui::SocialSession *session = platform::ui::SocialSession::installed();
    // A missing session and a missing permission both lead to the alert. Continue then calls
    // loginToFacebook, which reports a missing session itself.
    if (session && session->hasGrantedPermission(kFriendListPermission)) {
        followFacebookFriends();
        return;
    }
    auto *alert = new Alert(QStringLiteral("Turn On Friend List"),
                            QStringLiteral("To follow your Facebook friends, please turn on 'Friend List' Facebook "
                                           "permission."),
                            QStringLiteral("Cancel"), {QStringLiteral("Continue")});
    alert->showWithHandler([this, alive = m_alive](Alert &shown, int buttonIndex) {
        if (*alive && buttonIndex != shown.cancelButtonIndex())
            loginToFacebook();
    });
}

// --- Invitations ---

void ConnectFriendsViewController::inviteViaText()
{
    platform::mail::MessageComposer *composer = platform::mail::MessageComposer::installed();
    // Two separate conditions: the device must be able to send text, and a composer must be
    // installed.
    if (!platform::mail::MessageComposer::canSendText() || !composer) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Cannot send text"),
                               QStringLiteral("This device cannot send text at this time. Please try again later."));
        return;
    }
    const auto appData = AppContext::shared().appData();
    // Without app data the composer still opens, just with an empty body.
    const QString body = appData ? appData->valueForKey(QStringLiteral("buddy_text_invite")) : QString();
    composer->compose(this, {}, body, [this, alive = m_alive](platform::mail::MessageComposeResult result) {
        if (*alive)
            messageComposeViewControllerDidFinishWithResult(result);
    });
}

void ConnectFriendsViewController::inviteViaEmail()
{
    if (!platform::mail::MailComposeViewController::canSendMail()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("No email account"),
                               QStringLiteral("There is no email account on this device. Please configure an email account."));
        return;
    }
    // Kept in a member so the destructor can clear the delegate if this screen goes away while the
    // composer is open.
    m_mailComposer = std::make_shared<platform::mail::MailComposeViewController>();
    m_mailComposer->setSubject(Global::appNameWithTrademark());
    const auto appData = AppContext::shared().appData();
    m_mailComposer->setMessageBody(appData ? appData->valueForKey(QStringLiteral("buddy_email_invite")) : QString(),
                                   true);
    // Set before the composer is presented, so its result has a receiver from the start.
    m_mailComposer->setMailComposeDelegate(this);
    ViewControllerGlobal::presentComposeViewController(this, m_mailComposer);
}

// Failure raises an alert and a sent mail is logged; other results, such as cancelling, pass
// silently. The composer is dismissed in each case.
void ConnectFriendsViewController::mailComposeController(platform::mail::MailComposeViewController &controller,
                                                         platform::mail::MailComposeResult result,
                                                         const std::optional<platform::Error> &)
{
    if (result == platform::mail::MailComposeResult::Failed)
        GlobalAlerts::alertWithTitle(QStringLiteral("Error"), QStringLiteral("Unable to send the email. Please try again later."));
    else if (result == platform::mail::MailComposeResult::Sent)
        EventLogger::logEvent(QStringLiteral("INVITED_BUDDY_BY_EMAIL"));
    // This closes the composer, but m_mailComposer holds on to it until the next e-mail invitation
    // or the destructor.
    controller.dismissViewControllerAnimated(true);
}

// Only a sent text is logged; other results are dropped without an alert, unlike a failed mail.
void ConnectFriendsViewController::messageComposeViewControllerDidFinishWithResult(
    platform::mail::MessageComposeResult result)
{
    // The composer has already gone when it reports.
    if (result == platform::mail::MessageComposeResult::Sent)
        EventLogger::logEvent(QStringLiteral("INVITED_BUDDY_BY_TEXT"));
}
