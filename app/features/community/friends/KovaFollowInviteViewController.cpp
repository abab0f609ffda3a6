/*
 * Fills a table with people to follow or invite and carries out the taps on it. viewDidLoad builds
 * the table and search bar, then starts the load that fits the mode; the replies fill the follow
 * and invite lists and reload the table, whose data source methods read those two lists. Taps come
 * back through blocks set on the cells and tags set on the header buttons, and end in a follow
 * request or a mail composer. Replies may arrive after the screen is gone, so the callbacks hold a
 * shared flag that the destructor clears, and test it before touching the controller.
 */
#include "app/features/community/friends/KovaFollowInviteViewController.h"

#include "app/base/foundation/ReadableColor.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/MobileUser.h"
#include "app/services/plan/AppData.h"
#include "app/features/community/friends/FollowButtonLook.h"
#include "app/features/community/friends/KovaConnectionFollowInviteTableViewCell.h"
#include "app/features/community/friends/SearchFriendsBar.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewControllerGlobal.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SocialSession.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QCollator>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

using platform::ui::IndexPath;

namespace {

// The strip height is also built into heightForHeaderInSection as 50, and as 65 for a strip with a
// 15-pixel gap above it. Change these together, or the header view and the space the table gives
// it no longer agree.
constexpr double kRowHeight = 50;
constexpr double kStripHeight = 50;
// Small type's colour on white, with room for its thin strokes.
constexpr double kSmallTitleContrast = 4.7;

// The display clamps a component above 1 to full.
QColor rgbClamped(double red, double green, double blue)
{
    // Caps the upper end only: the header's blue of 1.0578 becomes 1.0, while a negative component
    // would pass through unchanged.
    return QColor::fromRgbF(float(std::min(red, 1.0)), float(std::min(green, 1.0)), float(std::min(blue, 1.0)));
}

// Takes its text by value, so the replacement works on a copy and the caller's string stays as it
// was. Each straight apostrophe is swapped, including one used as a quotation mark: "Don't" comes
// out with U+2019.
QString typographicApostrophes(QString text)
{
    return text.replace(QLatin1Char('\''), QChar(0x2019));
}

} // namespace

// Loads nothing yet. The contacts reader has to be set before the view loads, because viewDidLoad
// starts the address book read at once in mode 0; the trainer colour too, because the search bar's
// background is drawn from it there.
KovaFollowInviteViewController::KovaFollowInviteViewController(int followInviteMode)
    : m_communityAPIManager(std::make_unique<KovaCommunityAPIManager>())
    , m_followInviteMode(followInviteMode)
{
}

// The flag goes false first, so a callback that runs from here on returns early. The callbacks
// hold their own shared pointer to it, which keeps the flag readable after this object is gone.
KovaFollowInviteViewController::~KovaFollowInviteViewController()
{
    *m_alive = false;
    // The table is held by a QPointer and may already have been destroyed with its view, hence the
    // test. If it still exists, it must drop its raw pointers to this object.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // The composer is shared and can outlive this controller, so it must not keep it as its
    // delegate.
    if (m_composer)
        m_composer->setMailComposeDelegate(nullptr);
}

// The order matters: the table and bar must exist and the section count must be set before a
// loader starts, since setupSearch uses both widgets and a load may finish by reloading the table.
void KovaFollowInviteViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget *root = view();
    m_tableView = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, root);
    // Registers the one cell type used under this identifier, which is what makes the static_cast
    // in cellForRowAtIndexPath valid.
    m_tableView->registerCell(KovaConnectionFollowInviteTableViewCell::kReuseIdentifier, [](const QString &identifier) {
        return new KovaConnectionFollowInviteTableViewCell(identifier);
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_searchBar = new SearchFriendsBar(root);
    m_searchBar->setBackgroundImage(
        QPixmap::fromImage(ImageGlobal::imageWithColor(m_trainerColor, QSizeF(10, 10)).bitmap()));
    m_searchBar->onSearchButtonClicked = [this] { searchBarSearchButtonClicked(); };
    m_searchBar->onCancelButtonClicked = [this] { searchBarCancelButtonClicked(); };
    // Hidden until setupSearch shows it, so the contacts and social network modes have the bar but
    // don't display it.
    m_searchBar->hide();

    m_friendsArray.clear();
    m_followSectionDataSource.clear();
    m_inviteSectionDataSource.clear();

    switch (m_followInviteMode) {
    case ContactsMode:
        setTitle(QStringLiteral("Contacts"));
        m_numberOfSections = 2;
        loadContactsFromAddressBook();
        break;
    case SocialNetworkMode:
        setTitle(QStringLiteral("Facebook Friends"));
        m_numberOfSections = 1;
        loadContactsFromFacebook();
        break;
    default:
        setTitle(QStringLiteral("Connect Friends"));
        m_numberOfSections = 1;
        // Search has its own way out: the bar's Cancel button pops the screen.
        navigationItem().setHidesBackButton(true);
        setupSearch();
        break;
    }
}

void KovaFollowInviteViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The list starts below the bar, as on the connections screen.
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void KovaFollowInviteViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
}

void KovaFollowInviteViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // Layout may run before viewDidLoad has made the widgets or after they are destroyed; the
    // QPointers are then null and the step is skipped.
    if (m_tableView)
        m_tableView->setGeometry(view()->rect());
    if (m_searchBar && m_searchBar->isVisible())
        m_searchBar->resize(view()->width(), SearchFriendsBar::kHeight);
}

void KovaFollowInviteViewController::reportFailure(const platform::Error &error, const QString &action)
{
    // The second argument is false for an error with the service's refusal code and true for any
    // other failure.
    GlobalAlerts::alertAndLogFailureForServiceAction(action, error.code != KovaCommunityAPIManager::kServiceRefusedCode);
}

// --- Contacts ---

void KovaFollowInviteViewController::loadContactsFromAddressBook()
{
    // The wait view stays up until the completion below runs, so each path out of this method has
    // to reach that completion, including the one without a reader.
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    auto finished = [this, alive = m_alive](Contacts contacts, std::optional<platform::Error> error) {
        // Hidden before the alive test: the wait view is not part of this controller, and
        // returning first would leave it on screen after the list has closed.
        WaitView::hide();
        if (!*alive)
            return;
        if (error) {
            GlobalAlerts::alertWithTitle(QString(), error->description);
            return;
        }
        // Drops null entries as well as contacts without an address. The sort below dereferences
        // its elements, so this must come first.
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [](const auto &contact) {
                                          return !contact || !doesContactHaveAtleastOneEmail(*contact);
                                      }),
                       contacts.end());
        // Orders by first name in the locale's collation, ignoring case, and by last name when the
        // first names compare equal: "anna Berg" comes before "Anna Cole". Contacts equal in both
        // keep the order the reader gave them.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(contacts.begin(), contacts.end(), [&collator](const auto &a, const auto &b) {
            const int first = collator.compare(a->firstName, b->firstName);
            return first != 0 ? first < 0 : collator.compare(a->lastName, b->lastName) < 0;
        });
        // With nobody to look up, no request is sent; the reload lets the sections show their
        // empty text.
        if (contacts.isEmpty()) {
            m_tableView->reloadData();
            return;
        }
        m_friendsArray = contacts;
        sendRequestFindUsersByContacts();
    };
    // Without a reader, the same completion is called directly with an error, so the wait view is
    // hidden and the alert shown just as for a failed read.
    if (!m_contactsReader) {
        finished({}, platform::Error::make(QStringLiteral("KovaContacts"), 1,
                                           QStringLiteral("The address book cannot be read on this computer.")));
        return;
    }
    m_contactsReader(std::move(finished));
}

// Splits m_friendsArray into members to follow and contacts to invite, as matched by the service.
// Both lists are emptied first, so after a failure the reload shows two empty sections rather than
// an earlier result.
void KovaFollowInviteViewController::sendRequestFindUsersByContacts()
{
    m_followSectionDataSource.clear();
    m_inviteSectionDataSource.clear();
    WaitView::showWithCustomText(QStringLiteral("Finding..."));
    m_communityAPIManager->fetchContactsWithFriendsArray(
        m_friendsArray, [this, alive = m_alive](Users matched, Contacts unmatched, KovaCommunityAPIManager::Error error,
                                                const QString &action) {
            WaitView::hide();
            if (!*alive)
                return;
            if (error) {
                reportFailure(*error, action);
            } else {
                m_followSectionDataSource = matched;
                m_inviteSectionDataSource = unmatched;
            }
            m_tableView->reloadData();
        });
}

// --- Social network ---

void KovaFollowInviteViewController::loadContactsFromFacebook()
{
    const platform::ui::SocialSession *source = platform::ui::SocialSession::installed();
    const QString token = source ? source->currentAccessToken() : QString();
    // A missing session source and an empty token end the same way: a log line that leaves the
    // token out, no request and no alert. The table then keeps its single empty-state row.
    if (token.isEmpty()) {
        qWarning("%s:%d Error: Facebook token is nil", Q_FUNC_INFO, __LINE__);
        return;
    }
    m_followSectionDataSource.clear();
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    m_communityAPIManager->fetchFacebookWithToken(
        token, [this, alive = m_alive](Users users, KovaCommunityAPIManager::Error error, const QString &action) {
            WaitView::hide();
            if (!*alive)
                return;
            if (error)
                reportFailure(*error, action);
            else
                m_followSectionDataSource = users;
            m_tableView->reloadData();
        });
}

// --- Search ---

void KovaFollowInviteViewController::setupSearch()
{
    m_searchBar->show();
    m_searchBar->setPlaceholder(QStringLiteral("Search by name, or display name"));
    m_searchGuidanceTxt = typographicApostrophes(
        QStringLiteral("Don't know your friend's display name? Ask them to look in Settings."));
    m_searchBar->setShowsCancelButton(true);
    m_searchBar->setTintColor(Qt::white);
    m_searchBar->resize(view()->width(), SearchFriendsBar::kHeight);
    m_tableView->setTableHeaderView(m_searchBar);
    m_searchBar->becomeFirstResponder();
    // Warns ahead of time but blocks nothing: the bar stays usable, so a search can be made once
    // the connection is back.
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Connection Problem"),
                               QStringLiteral("Cannot search. Please check internet connection and try again."));
    }
}

void KovaFollowInviteViewController::searchBarSearchButtonClicked()
{
    m_searchBar->resignFirstResponder();
    fetchContactsWithQuery();
}

void KovaFollowInviteViewController::searchBarCancelButtonClicked()
{
    m_searchBar->resignFirstResponder();
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void KovaFollowInviteViewController::fetchContactsWithQuery()
{
    // A query of blanks counts as empty and returns before anything is cleared, so the previous
    // results stay in the list.
    const QString query = m_searchBar->text().trimmed();
    if (query.isEmpty())
        return;
    m_followSectionDataSource.clear();
    // Reset along with the list, so a search that fails shows the guidance alone; the "No results"
    // row needs a successful reply with no members in it.
    m_searchFoundNobody = false;
    WaitView::showWithCustomText(QStringLiteral("Searching..."));
    m_communityAPIManager->fetchContactsWithQuery(
        query, [this, alive = m_alive](Users users, KovaCommunityAPIManager::Error error, const QString &action) {
            WaitView::hide();
            if (!*alive)
                return;
            if (error) {
                reportFailure(*error, action);
            } else {
                m_followSectionDataSource = users;
                m_searchFoundNobody = users.isEmpty();
                if (users.isEmpty()) {
                    GlobalAlerts::alertWithTitle(QStringLiteral("Search Results"),
                                           QStringLiteral("No results found. Please check your spelling, or enter "
                                                          "fewer characters to expand your search."));
                }
            }
            m_tableView->reloadData();
        });
}

// Replaces the placeholder and guidance set by setupSearch with texts from the service. On an
// error it returns without an alert and the texts already in place remain.
void KovaFollowInviteViewController::fetchDynamicSearchMessages()
{
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    m_communityAPIManager->fetchDynamicMessagesCompletion(
        [this, alive = m_alive](const QString &placeholder, const QString &guidance, KovaCommunityAPIManager::Error error,
                                const QString &) {
            WaitView::hide();
            if (!*alive || error)
                return;
            m_searchBar->setPlaceholder(placeholder);
            m_searchGuidanceTxt = guidance;
            m_tableView->reloadData();
        });
}

// --- Table ---

bool KovaFollowInviteViewController::showsNoResultsRow() const
{
    return m_followInviteMode == SearchMode && m_searchFoundNobody;
}

int KovaFollowInviteViewController::numberOfSections(platform::ui::TableView *)
{
    return m_numberOfSections;
}

int KovaFollowInviteViewController::numberOfRowsInSection(platform::ui::TableView *, int section)
{
    // An empty section still gets a row to hold its text. Five members give 5 rows, none gives 1,
    // and a search that found nobody gives 2: "No results" and the guidance below it.
    const qsizetype count = section == 0 ? m_followSectionDataSource.size() : m_inviteSectionDataSource.size();
    if (count == 0 && section == 0 && showsNoResultsRow())
        return 2;
    return int(std::max<qsizetype>(count, 1));
}

platform::ui::TableViewCell *KovaFollowInviteViewController::cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                                                    const IndexPath &indexPath)
{
    auto *cell = static_cast<KovaConnectionFollowInviteTableViewCell *>(
        tableView->dequeueReusableCell(KovaConnectionFollowInviteTableViewCell::kReuseIdentifier, indexPath));
    cell->setSection(indexPath.section);
    cell->setFollowInviteMode(m_followInviteMode);
    // Must pick the same list as numberOfRowsInSection does. Section 1 exists in contacts mode
    // alone, so the two choices agree.
    const bool inviteRow = m_followInviteMode == ContactsMode && indexPath.section == 1;
    const qsizetype count = inviteRow ? m_inviteSectionDataSource.size() : m_followSectionDataSource.size();
    if (m_followInviteMode == SearchMode) {
        // After a search that found nobody, row 0 gets "No results" through the guidance setter
        // and row 1 gets the real guidance; the cell treats both as empty-state text.
        const bool noResultsRow = count == 0 && indexPath.row == 0 && showsNoResultsRow();
        cell->setSearchGuidanceTxt(noResultsRow ? QStringLiteral("No results") : m_searchGuidanceTxt);
    }
    cell->setShowEmpty(count == 0);
    // Covers the empty-state rows, and also a row the table still asks for after its list has
    // shrunk. The block is cleared because a reused cell would otherwise keep acting on the person
    // it showed before.
    if (count == 0 || indexPath.row >= count) {
        cell->setFollowBlock({});
        return cell;
    }
    if (inviteRow) {
        const auto contact = m_inviteSectionDataSource.at(indexPath.row);
        cell->setContact(contact);
        // The block keeps the contact itself rather than its row, so a later change to the list
        // cannot redirect the invitation to someone else.
        cell->setFollowBlock([this, alive = m_alive, contact](platform::ui::Button *) {
            if (*alive)
                inviteIndividual(contact);
        });
        return cell;
    }
    const auto user = m_followSectionDataSource.at(indexPath.row);
    cell->setUser(user);
    cell->setFollowBlock([this, alive = m_alive, user](platform::ui::Button *) {
        if (!*alive)
            return;
        // The row may have moved since the cell was made: act on the member.
        const qsizetype row = m_followSectionDataSource.indexOf(user);
        // indexOf compares shared pointers, so a member who was loaded again as a new object is
        // not found and the tap does nothing.
        if (row < 0)
            return;
        const QList<IndexPath> paths{IndexPath{0, int(row)}};
        // A value of 0 means not followed and sends the request at once. Any other value, 1 or 2
        // as set after a follow, asks for confirmation before unfollowing.
        if (user->friendSharing() == 0) {
            performFollowUserAtIndexPaths(paths, KovaCommunityAPIManager::Follow);
            return;
        }
        // Both values go in through one arg call, so a display name that happens to contain "%1"
        // is not itself filled in.
        const QString title = QStringLiteral("If you change your mind, you%1ll have to request to follow %2 and be "
                                             "approved again.")
                                  .arg(QChar(0x2019), user->displayName());
        auto *sheet = new ActionSheet(title, QStringLiteral("Cancel"), QString(), {QStringLiteral("Unfollow")});
        sheet->showInView(view(), [this, alive, user](ActionSheet &sheet, int buttonIndex) {
            if (!*alive || buttonIndex == sheet.cancelButtonIndex())
                return;
            // Looked up a second time because the list can be replaced while the sheet is open;
            // the row found before it opened may now belong to another member.
            const qsizetype at = m_followSectionDataSource.indexOf(user);
            if (at >= 0)
                performFollowUserAtIndexPaths({IndexPath{0, int(at)}}, KovaCommunityAPIManager::Unfollow);
        });
    });
    return cell;
}

double KovaFollowInviteViewController::heightForRowAtIndexPath(platform::ui::TableView *, const IndexPath &)
{
    return kRowHeight;
}

double KovaFollowInviteViewController::heightForHeaderInSection(platform::ui::TableView *, int section)
{
    // The 65 of the invite section is its 50-pixel strip plus the 15-pixel gap that
    // viewForHeaderInSection leaves above it. Search mode gives 0, matching the null header there.
    switch (m_followInviteMode) {
    case ContactsMode:
        return section == 0 ? 50 : 65;
    case SocialNetworkMode:
        return 50;
    default:
        return 0;
    }
}

QString KovaFollowInviteViewController::sectionHeaderText(int section, qsizetype count)
{
    // The word "not" marks section 1, and a count of one alone takes the singular: section 0 with
    // 1 gives "1 Friend on" and the app's name, section 1 with 3 gives "3 Friends not on" and the
    // name. Zero reads "0 Friends".
    return QStringLiteral("%1 %2%3 on %4")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("Friend") : QStringLiteral("Friends"))
        .arg(section == 1 ? QStringLiteral(" not") : QString())
        .arg(Global::appDisplayName());
}

QWidget *KovaFollowInviteViewController::viewForHeaderInSection(platform::ui::TableView *tableView, int section)
{
    if (m_followInviteMode == SearchMode)
        return nullptr;
    // The gap shows the container's tint above the second strip and so separates the two sections.
    const double top = section == 0 ? 0 : 15;
    const int width = tableView->width();
    auto *container = new platform::ui::View;
    container->resize(width, int(top + kStripHeight));
    container->setBackgroundColor(rgbClamped(0.9333, 0.9333, 1.0578));
    auto *strip = new platform::ui::View(container);
    strip->setGeometry(0, int(top), width, int(kStripHeight));
    strip->setBackgroundColor(Qt::white);

    const qsizetype count = section == 0 ? m_followSectionDataSource.size() : m_inviteSectionDataSource.size();
    auto *label = new QLabel(strip);
    label->setTextFormat(Qt::PlainText);
    // The label ends where the button begins. In a table 375 wide it runs from 15 to 260, and the
    // button from 260 to 360 with 15 left over. The maximum keeps the width from going negative in
    // a table narrower than 130.
    label->setGeometry(15, 0, std::max(0, width - 130), int(kStripHeight));
    label->setFont(platform::ui::BundledFont::systemFont(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, rgbClamped(0.3686, 0.4118, 0.4902)); // the slate, dark enough to read
    label->setPalette(palette);
    label->setText(sectionHeaderText(section, count));

    auto *button = new platform::ui::Button(strip);
    button->setGeometry(width - 115, 10, 100, 30);
    // didClickButton tells the two buttons apart by this tag alone, so a new header button needs a
    // tag and a branch of its own there.
    platform::ui::ViewTag::setTag(button, section == 0 ? kFollowAllTag : kInviteAllTag);
    // The count is read when the header is built, so the button and the title change with a new
    // header, not when the list does.
    button->setHidden(count == 0);
    button->setTitle(section == 0 ? QStringLiteral("Follow All") : QStringLiteral("Invite All"));
    // Its 12-pixel title needs room above 4.5:1 on the white strip: the
    // trainer's colour darkened (hue kept) as far as that takes.
    const QColor tone = ReadableColor::darkenedToRead(m_trainerColor, Qt::white, kSmallTitleContrast);
    button->setTitleColor(tone);
    button->setTintColor(tone);
    button->setTitleFont(platform::ui::BundledFont::systemFont(12, QFont::DemiBold));
    button->setBorder(1, tone);
    button->setCornerRadius(15);
    button->setImage(ImageGlobal::imageWithImageName(section == 0 ? QStringLiteral("iconAdd") : QStringLiteral("iconInvite"),
                                                     tone));
    button->setImageTitleSpacing(FollowButtonLook::kIconTitleSpacing);
    // The button is also the connection's context object, so the connection ends with it and the
    // captured pointer is not used after its destruction.
    QObject::connect(button, &QAbstractButton::clicked, button, [this, alive = m_alive, button] {
        if (*alive)
            didClickButton(button);
    });
    return container;
}

void KovaFollowInviteViewController::didSelectRowAtIndexPath(platform::ui::TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

// --- Following ---

void KovaFollowInviteViewController::didClickButton(platform::ui::Button *button)
{
    const int tag = platform::ui::ViewTag::tag(button);
    if (tag == kFollowAllTag)
        followAll();
    else if (tag == kInviteAllTag)
        inviteAll();
}

void KovaFollowInviteViewController::followAll()
{
    // An empty list gives no paths, and performFollowUserAtIndexPaths then returns without a
    // request.
    QList<IndexPath> paths;
    for (int row = 0; row < m_followSectionDataSource.size(); ++row)
        paths << IndexPath{0, row};
    performFollowUserAtIndexPaths(paths, KovaCommunityAPIManager::Follow);
}

// Turns rows into members before sending and works with those members when the reply comes,
// because the rows may have changed by then. The members' state changes after a successful reply
// only; a failure is reported and leaves the rows as they were.
void KovaFollowInviteViewController::performFollowUserAtIndexPaths(const QList<IndexPath> &indexPaths, int followType)
{
    Users users;
    QVariantList userIds;
    for (const IndexPath &path : indexPaths) {
        // Only section 0 holds members. Other sections and rows outside the list are skipped, and
        // if nothing is left no request is made.
        if (path.section != 0 || path.row < 0 || path.row >= m_followSectionDataSource.size())
            continue;
        users << m_followSectionDataSource.at(path.row);
        userIds << users.last()->userId();
    }
    if (userIds.isEmpty())
        return;
    m_communityAPIManager->followUsersWithUserIds(
        userIds, followType,
        [this, alive = m_alive, users, followType](bool, KovaCommunityAPIManager::Error error, const QString &action) {
            if (!*alive)
                return;
            if (error) {
                reportFailure(*error, action);
                return;
            }
            QList<IndexPath> changed;
            for (const auto &user : users) {
                // Following a public member gives 1, a member who is not public 2, and unfollowing
                // gives 0. The next tap on the row reads this value to choose between following
                // and the Unfollow sheet.
                user->setFriendSharing(followType == KovaCommunityAPIManager::Follow ? (user->isPublic() ? 1 : 2) : 0);
                const qsizetype row = m_followSectionDataSource.indexOf(user);
                // A member no longer in the list still has the new state set but has no row to
                // redraw.
                if (row >= 0)
                    changed << IndexPath{0, int(row)};
            }
            m_tableView->reloadRowsAtIndexPaths(changed, platform::ui::TableViewRowAnimation::Fade);
            EventLogger::logEvent(followType == KovaCommunityAPIManager::Follow ? QStringLiteral("BUDDY_FOLLOWED")
                                                                                : QStringLiteral("BUDDY_UNFOLLOWED"));
        });
}

// --- Inviting ---

bool KovaFollowInviteViewController::doesContactHaveAtleastOneEmail(const CommunityContact &contact)
{
    return std::any_of(contact.emails.begin(), contact.emails.end(), [](const QString &e) { return !e.isEmpty(); });
}

void KovaFollowInviteViewController::inviteIndividual(const std::shared_ptr<CommunityContact> &contact)
{
    if (contact && doesContactHaveAtleastOneEmail(*contact))
        inviteViaEmail({contact->emails.first()});
}

void KovaFollowInviteViewController::inviteAll()
{
    QStringList addresses;
    for (const auto &contact : m_inviteSectionDataSource) {
        if (contact && doesContactHaveAtleastOneEmail(*contact))
            addresses << contact->emails.first();
    }
    inviteViaEmail(addresses);
}

void KovaFollowInviteViewController::inviteViaEmail(const QStringList &addresses)
{
    // Checked before the mail account, so an empty list of addresses ends quietly instead of
    // raising the account alert.
    if (addresses.isEmpty())
        return;
    if (!platform::mail::MailComposeViewController::canSendMail()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("No email account"),
                               QStringLiteral("There is no email account on this device. Please configure an email account."));
        return;
    }
    // Kept in a member so that it lives on after this method returns and the destructor can detach
    // from it.
    m_composer = std::make_shared<platform::mail::MailComposeViewController>();
    // Several people go into Bcc, so that the recipients don't see one another's addresses; a
    // single one goes into To.
    if (addresses.size() == 1)
        m_composer->setToRecipients(addresses);
    else
        m_composer->setBccRecipients(addresses);
    m_composer->setSubject(Global::appNameWithTrademark());
    // Without app data the body is empty and the composer still opens.
    const auto appData = AppContext::shared().appData();
    m_composer->setMessageBody(appData ? appData->valueForKey(QStringLiteral("buddy_email_invite")) : QString(), true);
    m_composer->setMailComposeDelegate(this);
    ViewControllerGlobal::presentComposeViewController(this, m_composer);
}

void KovaFollowInviteViewController::mailComposeController(platform::mail::MailComposeViewController &controller,
                                                           platform::mail::MailComposeResult result,
                                                           const std::optional<platform::Error> &)
{
    // Only a failure and a sent message are handled here; any other result just closes the
    // composer. The dismissal runs for all results, after the alert or the log entry.
    if (result == platform::mail::MailComposeResult::Failed) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Error"), QStringLiteral("Unable to send the email. Please try again later."));
    } else if (result == platform::mail::MailComposeResult::Sent) {
        EventLogger::logEvent(QStringLiteral("INVITED_BUDDY_BY_EMAIL"));
    }
    controller.dismissViewControllerAnimated(true);
}
