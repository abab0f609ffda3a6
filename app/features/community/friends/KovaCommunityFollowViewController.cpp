/*
 * Loads the signed-in user's requests and connections into two lists and shows each as a table
 * section. Taps in the rows become follow actions sent to the service, some after a confirming
 * sheet. Only when the service accepts an action is the person object changed, or removed from the
 * lists, and the table redrawn from them. Replies can arrive after the page is gone, so each
 * callback holds a shared flag and checks it before touching the page.
 */
#include "app/features/community/friends/KovaCommunityFollowViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/features/community/friends/KovaCommunityFollowTableViewCell.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/WaitView.h"
#include "platform/tables/TableView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using platform::ui::IndexPath;

namespace {

constexpr double kRowHeight = 50;
constexpr double kStripHeight = 50;

// The display clamps a component above 1 to full.
QColor rgbClamped(double red, double green, double blue)
{
    return QColor::fromRgbF(float(std::min(red, 1.0)), float(std::min(green, 1.0)), float(std::min(blue, 1.0)));
}

// Approve has no case of its own and takes the default, so a new action type would be logged as an
// approval until it gets a case here.
QString followEventName(int followType)
{
    switch (followType) {
    case KovaCommunityAPIManager::Follow:
        return QStringLiteral("BUDDY_FOLLOWED");
    case KovaCommunityAPIManager::Unfollow:
        return QStringLiteral("BUDDY_UNFOLLOWED");
    case KovaCommunityAPIManager::Block:
        return QStringLiteral("BUDDY_BLOCKED");
    default:
        return QStringLiteral("BUDDY_APPROVED");
    }
}

} // namespace

KovaCommunityFollowViewController::KovaCommunityFollowViewController(int followType, const QString &title)
    : m_followType(followType)
{
    setTitle(title);
}

// The flag is cleared first. Callbacks hold their own reference to it, so it outlives the page and
// tells them to stop. The table pointer may already be null if the table was destroyed earlier.
KovaCommunityFollowViewController::~KovaCommunityFollowViewController()
{
    *m_alive = false;
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QString KovaCommunityFollowViewController::sectionTitle(int followType, int section)
{
    if (section == 0)
        return QStringLiteral("Follow Requests");
    return followType == FollowingPage ? QStringLiteral("Following") : QStringLiteral("Followers");
}

// The cell type is registered before the data source is set, so the table can make cells as soon
// as it asks for rows. The API manager is null until here, so loading or sending an action needs a
// loaded view.
void KovaCommunityFollowViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, view());
    m_tableView->registerCell(KovaCommunityFollowTableViewCell::kReuseIdentifier, [](const QString &identifier) {
        return new KovaCommunityFollowTableViewCell(identifier);
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_communityAPIManager = std::make_unique<KovaCommunityAPIManager>();
    // Signed out, the lists stay empty and each section shows its sentence.
    if (LoginManager::sharedInstance().isLoggedIn())
        loadConnectUsers();
}

void KovaCommunityFollowViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (!m_tableView)
        return;
    // A change of height alone does not reload the rows.
    const int widthBefore = m_tableView->width();
    m_tableView->setGeometry(view()->rect());
    // The empty lists' sentences are measured at the table's width.
    if (m_tableView->width() != widthBefore)
        m_tableView->reloadData();
}

void KovaCommunityFollowViewController::loadConnectUsers()
{
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    m_communityAPIManager->fetchConnectionUsersListWithFollowType(
        m_followType,
        [this, alive = m_alive](QList<Users> groups, KovaCommunityAPIManager::Error error, const QString &action) {
            // Hidden before the flag is checked: the wait view is reached through static calls,
            // not owned by the page, and would otherwise stay up when the page closes during a
            // load.
            WaitView::hide();
            if (!*alive)
                return;
            // A failed load returns early and leaves the earlier lists on screen. The second
            // argument of the alert is false only when the service itself refused the request.
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action,
                                                           error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            // Brings the reply to exactly two groups, requests then connections: a single group
            // gains an empty second one, and groups past the second are dropped.
            while (groups.size() < 2)
                groups << Users();
            m_userArray = groups.mid(0, 2);
            m_tableView->reloadData();
        });
}

// Gives an empty list for a section out of range, which includes both sections before the first
// load, so callers need no check of their own.
KovaCommunityFollowViewController::Users KovaCommunityFollowViewController::usersIn(int section) const
{
    return section >= 0 && section < m_userArray.size() ? m_userArray.at(section) : Users();
}

int KovaCommunityFollowViewController::numberOfSections(platform::ui::TableView *)
{
    return 2;
}

int KovaCommunityFollowViewController::numberOfRowsInSection(platform::ui::TableView *, int section)
{
    // An empty section still has one row, which carries its sentence: 0 people give 1 row, 3
    // people give 3.
    return int(std::max<qsizetype>(usersIn(section).size(), 1));
}

platform::ui::TableViewCell *KovaCommunityFollowViewController::cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                                                       const IndexPath &indexPath)
{
    auto *cell = static_cast<KovaCommunityFollowTableViewCell *>(
        tableView->dequeueReusableCell(KovaCommunityFollowTableViewCell::kReuseIdentifier, indexPath));
    // Both types go in before setShowEmpty, which picks its sentence from them; a reused cell may
    // still hold the other section's.
    cell->setFollowType(m_followType);
    cell->setSectionType(indexPath.section);
    const Users users = usersIn(indexPath.section);
    cell->setShowEmpty(users.isEmpty());
    if (users.isEmpty() || indexPath.row >= users.size()) {
        // A reused cell may still hold the blocks of the person it showed before; clearing them
        // also releases that person.
        cell->setAcceptBlock({});
        cell->setRejectBlock({});
        cell->setFollowBlock({});
        return cell;
    }
    // The blocks act on the person, whose row may move before a tap.
    const auto user = users.at(indexPath.row);
    cell->setUser(user);
    cell->setAcceptBlock([this, alive = m_alive, user] {
        if (*alive)
            perform(user, KovaCommunityAPIManager::Approve);
    });
    // Rejecting a request sends a block at once, without the sheet that a tap on a follower's row
    // brings up.
    cell->setRejectBlock([this, alive = m_alive, user] {
        if (*alive)
            perform(user, KovaCommunityAPIManager::Block);
    });
    cell->setFollowBlock([this, alive = m_alive, user](platform::ui::Button *) {
        if (!*alive)
            return;
        // Only 0 means there is nothing to undo. Both 1 (following) and 2 (request sent to a
        // private member) go to the sheet, so withdrawing a request is confirmed too.
        if (user->friendSharing() == 0)
            perform(user, KovaCommunityAPIManager::Follow);
        else
            askToUnfollow(user);
    });
    return cell;
}

void KovaCommunityFollowViewController::askToUnfollow(const std::shared_ptr<MobileUser> &user)
{
    // Both placeholders are filled in a single call, so a "%1" inside a display name is left as it
    // is.
    const QString title =
        QStringLiteral("If you change your mind, you%1ll have to request to follow %2 and be approved again.")
            .arg(QChar(0x2019), user->displayName());
    auto *sheet = new ActionSheet(title, QStringLiteral("Cancel"), QString(), {QStringLiteral("Unfollow")});
    sheet->showInView(view(), [this, alive = m_alive, user](ActionSheet &sheet, int buttonIndex) {
        // Unfollow is the one action offered, so any index other than the cancel button's counts
        // as consent. The flag is checked as well, since the sheet may answer after the page is
        // gone.
        if (*alive && buttonIndex != sheet.cancelButtonIndex())
            perform(user, KovaCommunityAPIManager::Unfollow);
    });
}

void KovaCommunityFollowViewController::askToBlock(const std::shared_ptr<MobileUser> &user)
{
    const QString title = QStringLiteral("Are you sure? To follow you again, %1 would have to send you a follow request "
                                         "and you would have to approve.")
                              .arg(user->displayName());
    auto *sheet = new ActionSheet(title, QStringLiteral("Cancel"), QString(), {QStringLiteral("Block User")});
    sheet->showInView(view(), [this, alive = m_alive, user](ActionSheet &sheet, int buttonIndex) {
        if (*alive && buttonIndex != sheet.cancelButtonIndex())
            perform(user, KovaCommunityAPIManager::Block);
    });
}

double KovaCommunityFollowViewController::heightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                                  const IndexPath &indexPath)
{
    if (!usersIn(indexPath.section).isEmpty())
        return kRowHeight;
    // An empty list's sentence may need a third line on a narrow window.
    const QString text = KovaCommunityFollowTableViewCell::emptyText(m_followType, indexPath.section);
    // Takes off the label's 15 left inset and its right gap, so the text is measured at the width
    // the cell gives it: 290 for a table 320 wide. The text and font also come from the cell and
    // must stay shared with it.
    const double width = tableView->width() - 15 - KovaCommunityFollowTableViewCell::kEmptyRightGap;
    const double needed =
        platform::ui::FontMetrics::sizeOfText(text, KovaCommunityFollowTableViewCell::nameFont(), width).height();
    // A measured height of 53.2 gives 54 + 2 = 56, while 36 gives 38 and is raised to the normal
    // 50.
    return std::max(kRowHeight, std::ceil(needed) + 2);
}

// Must match what viewForHeaderInSection builds: the 50 strip alone, or 15 of space above it for
// the second section.
double KovaCommunityFollowViewController::heightForHeaderInSection(platform::ui::TableView *, int section)
{
    return section == 0 ? 50 : 65;
}

QWidget *KovaCommunityFollowViewController::viewForHeaderInSection(platform::ui::TableView *tableView, int section)
{
    const int top = section == 0 ? 0 : 15;
    auto *container = new QWidget;
    container->resize(tableView->width(), int(top + kStripHeight));
    // The strip and its title follow the header's width, which the table
    // may set after making it.
    auto *containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, top, 0, 0);
    containerLayout->setSpacing(0);
    auto *strip = new platform::ui::View(container);
    strip->setFixedHeight(int(kStripHeight));
    // The blue of 1.1333 is clamped to 1, so the strip is plain white.
    strip->setBackgroundColor(rgbClamped(1, 1, 1.1333));
    containerLayout->addWidget(strip);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(15, 0, 0, 0);
    auto *label = new QLabel(strip);
    label->setTextFormat(Qt::PlainText);
    stripLayout->addWidget(label);
    label->setFont(platform::ui::BundledFont::systemFont(18, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, rgbClamped(0.2, 0.2, 0.22667));
    label->setPalette(palette);
    label->setText(sectionTitle(m_followType, section));
    return container;
}

void KovaCommunityFollowViewController::didSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                                                const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only followers can be blocked by tapping their row, in either section; on Following a tap
    // just clears the selection.
    if (m_followType != FollowersPage)
        return;
    const Users users = usersIn(indexPath.section);
    // Rejects a tap on the empty sentence, which is row 0 of a list of size 0.
    if (indexPath.row < users.size())
        askToBlock(users.at(indexPath.row));
}

// Looks the person up by position at the time of the call and sends the action without a sheet. A
// position outside the lists is ignored.
void KovaCommunityFollowViewController::performFollowUserAtIndexPath(const IndexPath &indexPath, int followType)
{
    const Users users = usersIn(indexPath.section);
    if (indexPath.row >= 0 && indexPath.row < users.size())
        perform(users.at(indexPath.row), followType);
}

std::optional<IndexPath> KovaCommunityFollowViewController::indexPathOf(const std::shared_ptr<MobileUser> &user) const
{
    for (int section = 0; section < m_userArray.size(); ++section) {
        // Compares pointers, not user ids, so a person is found only while the lists hold this
        // same object. The requests section is searched first.
        const qsizetype row = m_userArray.at(section).indexOf(user);
        if (row >= 0)
            return IndexPath{section, int(row)};
    }
    return std::nullopt;
}

// Nothing changes on screen until the service replies, and a failure leaves the person as before.
// The callback holds the person, who may have left the lists by then.
void KovaCommunityFollowViewController::perform(const std::shared_ptr<MobileUser> &user, int followType)
{
    m_communityAPIManager->followUsersWithUserIds(
        {user->userId()}, followType,
        [this, alive = m_alive, user, followType](bool, KovaCommunityAPIManager::Error error, const QString &action) {
            if (!*alive)
                return;
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action,
                                                           error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            switch (followType) {
            case KovaCommunityAPIManager::Follow:
                // A public member is followed at once; a private one is asked.
                user->setFriendSharing(user->isPublic() ? 1 : 2);
                break;
            case KovaCommunityAPIManager::Unfollow:
                // The person stays listed until the next load, now with a button that follows
                // again.
                user->setFriendSharing(0);
                break;
            case KovaCommunityAPIManager::Approve:
                user->setUserSharing(1);
                break;
            // Handles Block, taking the person out of both sections.
            default:
                for (Users &section : m_userArray)
                    section.removeAll(user);
                break;
            }
            // The member's row changes in place with a fade; a block takes
            // the member out of the list, which is read again whole.
            const std::optional<IndexPath> row = indexPathOf(user);
            if (followType != KovaCommunityAPIManager::Block && row)
                m_tableView->reloadRowsAtIndexPaths({*row}, platform::ui::TableViewRowAnimation::Fade);
            else
                m_tableView->reloadData();
            // Reached only after a success, so failed actions are not logged as events.
            EventLogger::logEvent(followEventName(followType));
        });
}
