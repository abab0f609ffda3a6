/*
 * Fills a table with one member's community posts and, for a signed-in viewer looking at someone
 * else, puts a header above them. viewDidLoad() and a pull choose the same way between fetching
 * the posts at once and loading the member's summary first; the summary's answer then starts the
 * post fetch. Rows live in the base class's dataArray(), as posts or as one message string, and
 * the table callbacks read them from there, so a change to it has to be followed by reloadData().
 * The user id has to be set before the view loads. Service answers can arrive after the screen is
 * gone, so they reach it through a QPointer.
 */
#include "app/features/community/screens/KovaCommunityProfileViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/screens/MessageViewCell.h"
#include "app/features/community/screens/PostCell.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/badges/BadgeManager.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/AlertController.h"

using namespace platform::ui;

namespace {

// Tells the alert helper which kind of failure it has. An error whose code is kServiceRefusedCode
// means the service answered and said no, so it gives false; other codes give true, and no error
// at all gives false.
bool networkFailure(const KovaCommunityAPIManager::Error &error)
{
    return error && error->code != KovaCommunityAPIManager::kServiceRefusedCode;
}

// Gives 0 both when nobody is signed in and when the stored id is not a whole number, so callers
// have to treat 0 as "no user" and not as an id to compare.
qint64 signedInUserId()
{
    const auto user = LoginManager::sharedInstance().loggedInUser();
    if (!user)
        return 0;
    return CommunityIds::wholeNumber(user->userId()).value_or(0);
}

} // namespace

// Hands the registry a factory, not an instance, so each build gets a fresh controller with its
// own id, rows and flags.
void KovaCommunityProfileViewController::registerInStoryboard()
{
    StoryboardRegistry::shared().registerController(CommunityProfileOpening::kStoryboardName,
                                                    CommunityProfileOpening::kIdentifier,
                                                    [] { return std::make_shared<KovaCommunityProfileViewController>(); });
}

KovaCommunityProfileViewController::KovaCommunityProfileViewController() = default;

KovaCommunityProfileViewController::~KovaCommunityProfileViewController()
{
    // The table holds plain pointers to this object as data source and delegate. If it is still
    // alive here it is detached, so that it cannot call into a destroyed controller; if it went
    // first, the QPointer is already null.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool KovaCommunityProfileViewController::isCurrentUser() const
{
    const qint64 mine = signedInUserId();
    // Both ids are tested for being positive because a missing id is 0 on either side: signed out
    // on a profile without an id, 0 == 0 would otherwise count as a match.
    return m_userId > 0 && mine > 0 && m_userId == mine;
}

void KovaCommunityProfileViewController::viewDidLoad()
{
    KovaCommunityBaseViewController::viewDidLoad();
    setTitle(m_navigationTitle);

    m_tableView = new RefreshTableView(TableViewStyle::Plain, view());
    // Clear, so the header sits on the trainer's backdrop.
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    PostCell::registerCells(m_tableView);
    m_tableView->registerCellClass<MessageViewCell>(MessageViewCell::kIdentifier);
    m_tableView->setRowHeight(AutomaticDimension);
    m_tableView->setEstimatedRowHeight(400);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setupLoadMore();
    dataArray().clear();
    setBaseTableView(m_tableView);
    // Asking for the header creates it, hidden, even on a profile that goes on to show posts
    // alone. It is put into the table once loadUserSummary() has a summary to fill it with.
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        headerView()->changeColorByColor(trainer->highlightColor());

    // Three ways in. Signed out, only the posts are fetched. On the user's own profile the title
    // given by the opener is replaced and the posts are fetched. For another member the summary
    // goes first and its callback fetches the posts, so a failed summary leaves the posts
    // unfetched too.
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        fetchPostListWithRefresh(true);
    } else if (isCurrentUser()) {
        setTitle(kMyPostsTitle);
        fetchPostListWithRefresh(true);
    } else {
        loadUserSummary();
    }
}

// Reads m_headerView directly, since headerView() would create a header just to resize it. The
// table is used without a check, so viewDidLoad() has to have run before the first layout.
void KovaCommunityProfileViewController::viewDidLayoutSubviews()
{
    KovaCommunityBaseViewController::viewDidLayoutSubviews();
    m_tableView->setGeometry(view()->rect());
    if (m_headerView)
        m_headerView->resize(view()->width(), kHeaderHeight);
}

KovaCommunityHeaderView *KovaCommunityProfileViewController::headerView()
{
    if (!m_headerView) {
        m_headerView = new KovaCommunityHeaderView(QRect(0, 0, view()->width(), kHeaderHeight), view());
        m_headerView->hide();
        // The header keeps these two blocks for as long as it lives, so they hold the screen
        // weakly and do nothing once it is gone.
        QPointer<KovaCommunityProfileViewController> self(this);
        m_headerView->setDetailBlock([self](Button *) {
            if (self)
                self->didClickFollowButton();
        });
        m_headerView->setHeaderBlock([self](int tag) {
            if (self)
                self->didClickCounter(tag);
        });
    }
    return m_headerView;
}

// Loads the header's data, and on success goes on to the posts. Also used for a pull, which is why
// the early exit and the error path have to end the refreshing.
void KovaCommunityProfileViewController::loadUserSummary()
{
    // Without an id the request would read the signed-in user's own summary.
    if (m_userId <= 0)
        return;
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kOfflineTitle, kOfflineProfileMessage);
        m_tableView->endRefreshing();
        return;
    }
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    QPointer<KovaCommunityProfileViewController> self(this);
    communityAPIManager()->fetchUserWithParameter(
        {{QStringLiteral("userId"), m_userId}},
        [self](std::shared_ptr<UserSummary> summary, KovaCommunityAPIManager::Error error, const QString &action) {
            // Comes before the checks below, so the wait view is taken down on failure as well,
            // and when the screen was closed during the request.
            WaitView::hide();
            if (error) {
                // The alert does not depend on the screen still being there; only the table needs
                // the check on self.
                GlobalAlerts::alertAndLogFailureForServiceAction(action, networkFailure(error));
                if (self)
                    self->m_tableView->endRefreshing();
                return;
            }
            if (!self || !summary)
                return;
            KovaCommunityHeaderView *header = self->headerView();
            header->setIsSelf(self->isCurrentUser());
            header->setUserSummary(summary);
            header->show();
            self->m_tableView->setTableHeaderView(header);
            self->setTitle(summary->displayName());
            // Badges come from a second request. The count reads 0 until that answers and stays 0
            // if it fails, since the failure handler does nothing; a reused header would otherwise
            // keep the count from before the pull.
            header->setBadgesCount(0);
            // The badge answer touches nothing but the header, so it watches that and not the
            // whole screen.
            QPointer<KovaCommunityHeaderView> shownHeader = header;
            BadgeManager::sharedInstance().getAllBadgesForFriend(
                QString::number(self->m_userId),
                [shownHeader](const GroupedBadges &badges) {
                    if (shownHeader)
                        shownHeader->setBadgesCount(
                            quint64(BadgeManager::sharedInstance().countOfEarnedBadgeInBadges(badges)));
                },
                [](const platform::Error &) {});
            // Runs without waiting for the badges. This fetch also ends the pull that may have
            // started loadUserSummary(), which has no endRefreshing() of its own on the success
            // path.
            self->fetchPostListWithRefresh(true);

            QVariantMap parameters{{QStringLiteral("USER_ID"), signedInUserId()},
                                   {QStringLiteral("PROFILE_TYPE"), QStringLiteral("MINE")}};
            // The key is left out when the type is unknown, so the log gets no empty value.
            if (!summary->userType().isEmpty())
                parameters.insert(QStringLiteral("USER_TYPE"), summary->userType());
            EventLogger::logEvent(QStringLiteral("SOCIAL_SHOW_PROFILE"), parameters);
        });
}

// Fetches either the first page or the next one. With refresh the parameters stay empty and the
// answer replaces the rows; without it nextPageParameters() supplies them and the answer is added
// at the end. With 20 rows showing and 20 posts arriving, a refresh leaves 20 rows and a further
// page gives 40.
void KovaCommunityProfileViewController::fetchPostListWithRefresh(bool refresh)
{
    // Without an id there is nothing to ask for, but a pull or a load-more may have led here, so
    // both indicators are stopped before leaving.
    if (m_userId <= 0) {
        m_tableView->endRefreshing();
        m_tableView->endLoadMore();
        return;
    }
    if (!Global::isOnline()) {
        // A pull already turning is stopped, or it would block further pulls.
        m_tableView->endRefreshing();
        m_tableView->endLoadMore();
        GlobalAlerts::alertWithTitle(kNoNetworkTitle, kNoNetworkMessage);
        return;
    }
    QVariantMap params;
    if (refresh) {
        m_tableView->beginRefreshing();
    } else {
        // No parameters means there is no page to continue with. Clearing m_canLoadMore makes
        // shouldDisplayLoadMore() answer false, so the table stops offering more.
        const auto next = nextPageParameters();
        if (!next) {
            m_canLoadMore = false;
            m_tableView->endLoadMore();
            return;
        }
        params = *next;
    }
    QPointer<KovaCommunityProfileViewController> self(this);
    communityAPIManager()->fetchPostListWithParams(
        params, m_userId,
        [self, refresh](KovaCommunityAPIManager::Posts posts, bool hasMore, KovaCommunityAPIManager::Error error,
                        const QString &action) {
            if (!self)
                return;
            // One callback serves both kinds of fetch, so both indicators are ended whichever was
            // running, and before the error check so that a failure does not leave one turning.
            self->m_tableView->endRefreshing();
            self->m_tableView->endLoadMore();
            self->m_canLoadMore = hasMore;
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action, networkFailure(error));
                return;
            }
            // The old rows go only once a refresh has succeeded; after a failed pull the posts
            // already loaded are still there to read.
            if (refresh)
                self->dataArray().clear();
            // Three outcomes. Posts came: they are added and shown. None came and no rows remain,
            // as after a refresh of a member without posts: the message takes their place. None
            // came but rows remain, which happens for an empty further page: the rows are kept.
            if (!posts.isEmpty()) {
                for (const auto &post : posts)
                    self->dataArray() << post;
                self->m_tableView->setSeparatorColor(Qt::transparent);
                self->m_tableView->reloadData();
            } else if (self->dataArray().isEmpty()) {
                self->showEmptyTableView();
            } else {
                self->m_tableView->reloadData();
            }
        });
}

// Makes the message the table's single row instead of using a separate view, so scrolling and
// pulling to refresh keep working on an empty profile.
void KovaCommunityProfileViewController::showEmptyTableView()
{
    // Overrides the value the fetch callback has just stored. A further page loaded now would be
    // added below the message.
    m_canLoadMore = false;
    m_tableView->setScrollEnabled(true);
    dataArray().clear();
    dataArray() << (isCurrentUser() ? kOwnEmptyMessage : kEmptyMessage);
    m_tableView->setSeparatorColor(Qt::transparent);
    m_tableView->reloadData();
}

int KovaCommunityProfileViewController::numberOfRowsInSection(TableView *, int)
{
    return int(dataArray().size());
}

double KovaCommunityProfileViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return AutomaticDimension;
}

TableViewCell *KovaCommunityProfileViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    // postAtRow() gives nothing for a row that holds the message, which is what sends it on to the
    // message cell below.
    if (const auto post = postAtRow(indexPath.row)) {
        auto *cell = static_cast<PostCell *>(
            tableView->dequeueReusableCell(PostCell::reuseIdentifierOrBaseForPostType(post->postType), indexPath));
        cell->setFeedController(this);
        // Cells are reused, so the blocks are set again each time a cell is handed out. They take
        // the post from the cell's call and do not capture this row's, and they hold the screen
        // weakly.
        QPointer<KovaCommunityProfileViewController> self(this);
        cell->setLikeBlock([self](const std::shared_ptr<FeedPostData> &liked) {
            if (self)
                self->addHighfiveWithFeedPost(liked, [self] {
                    if (self)
                        self->m_tableView->reloadData();
                });
        });
        // Opens the post the cell shows, never a row kept from earlier.
        cell->setCommentBlock([self](const std::shared_ptr<FeedPostData> &commented) {
            if (!self)
                return;
            // Signed out, a tap on comment leads to login instead. No completion is passed, so
            // nothing here opens the post afterwards; the user has to tap again.
            if (LoginManager::sharedInstance().isLoggedIn())
                self->pushPostDetailForPost(commented);
            else
                LoginManager::sharedInstance().loginWithCompletion(nullptr);
        });
        cell->setFeedPost(post);
        return cell;
    }
    auto *cell = static_cast<MessageViewCell *>(tableView->dequeueReusableCell(MessageViewCell::kIdentifier, indexPath));
    // value() gives a default-made row for an index past the end, where operator[] would not be
    // allowed. The label is set only if the row holds a string.
    const CommunityRow row = dataArray().value(indexPath.row);
    if (const auto *text = std::get_if<QString>(&row))
        cell->label()->setText(*text);
    return cell;
}

void KovaCommunityProfileViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    pushPostDetailVCAtIndexPath(indexPath);
}

void KovaCommunityProfileViewController::willDisplayCell(TableView *tableView, TableViewCell *cell,
                                                         const IndexPath &indexPath)
{
    m_tableView->willDisplayCell(tableView, cell, indexPath);
}

void KovaCommunityProfileViewController::tableViewDidBeginToRefresh(RefreshTableView *)
{
    // Decided anew on each pull, so a user who signed in after opening the screen gets the header
    // with the next one. For another member the posts follow from the summary's callback.
    if (LoginManager::sharedInstance().isLoggedIn() && !isCurrentUser())
        loadUserSummary();
    else
        fetchPostListWithRefresh(true);
}

void KovaCommunityProfileViewController::tableViewDidBeginToLoadMore(RefreshTableView *)
{
    fetchPostListWithRefresh(false);
}

void KovaCommunityProfileViewController::pushCommunityProfileWithAuthor(const std::shared_ptr<KovaAuthor> &author)
{
    // The member on show is not opened again.
    if (author && author->userId == m_userId)
        return;
    KovaCommunityBaseViewController::pushCommunityProfileWithAuthor(author);
}

// Follows at once when friendSharing() is 0, but asks first when it is 1 (following) or 2 (request
// waiting), because undoing either means asking for approval again. Does nothing until the header
// has a summary.
void KovaCommunityProfileViewController::didClickFollowButton()
{
    const auto summary = m_headerView ? m_headerView->userSummary() : nullptr;
    if (!summary)
        return;
    if (summary->friendSharing() == 0) {
        performFollowRequest();
        return;
    }
    // The leading :: picks the app's own ActionSheet even if the using directive above brings in
    // another class of that name.
    auto *sheet = new ::ActionSheet(
        QStringLiteral("If you change your mind, you\u2019ll have to request to follow %1 and be approved again.")
            .arg(summary->displayName()),
        QStringLiteral("Cancel"), QString(), {QStringLiteral("Unfollow")});
    QPointer<KovaCommunityProfileViewController> self(this);
    sheet->showInView(view(), [self](::ActionSheet &shown, int index) {
        // Unfollow is the one other button, so an index that is not Cancel's is taken as a yes.
        if (self && index != shown.cancelButtonIndex())
            self->performFollowRequest();
    });
}

// Changes the button's title and nothing else. The state itself lives in the summary, and
// performFollowRequest() updates it there first.
void KovaCommunityProfileViewController::showFollowState(int state)
{
    headerView()->editButton()->setTitle(KovaCommunityHeaderView::titleForFollowState(state));
}

// Sends Follow or Unfollow, whichever is the opposite of the present state, without asking; the
// question belongs to didClickFollowButton(). m_followSending drops further taps until the answer
// is in.
void KovaCommunityProfileViewController::performFollowRequest()
{
    const auto summary = m_headerView ? m_headerView->userSummary() : nullptr;
    if (!summary || m_userId <= 0 || m_followSending)
        return;
    // Settled before sending and captured, so the callback judges the answer by what was sent.
    // State 0 gives Follow; 1 and 2 both give Unfollow.
    const int followType = summary->friendSharing() == 0 ? KovaCommunityAPIManager::Follow
                                                         : KovaCommunityAPIManager::Unfollow;
    m_followSending = true;
    QPointer<KovaCommunityProfileViewController> self(this);
    communityAPIManager()->followUsersWithUserIds(
        {m_userId}, followType,
        [self, summary, followType](bool, KovaCommunityAPIManager::Error error, const QString &action) {
            // Reset before the error check, or one failure would block the button for as long as
            // the screen is open.
            if (self)
                self->m_followSending = false;
            if (error) {
                // A failed follow puts the title back to state 0. A failed unfollow needs no such
                // step: neither the summary nor the title has been changed.
                if (self && followType == KovaCommunityAPIManager::Follow)
                    self->showFollowState(0);
                GlobalAlerts::alertAndLogFailureForServiceAction(action, networkFailure(error));
                return;
            }
            // Unfollowing ends in 0. Following a public member takes effect at once and gives 1;
            // for a member who is not public it gives 2, a request waiting for approval.
            int state = 0;
            if (followType == KovaCommunityAPIManager::Follow)
                state = summary->isPublic() ? 1 : 2;
            // The callback shares ownership of the summary, so the new state is stored even if the
            // screen has closed.
            summary->setFriendSharing(state);
            if (self)
                self->showFollowState(state);
            EventLogger::logEvent(followType == KovaCommunityAPIManager::Follow ? QStringLiteral("BUDDY_FOLLOWED")
                                                                                : QStringLiteral("BUDDY_UNFOLLOWED"));
        });
}

// Only the badges counter leads anywhere; other tags are ignored, as are taps before a summary is
// there. What a tap does depends on the follow state.
void KovaCommunityProfileViewController::didClickCounter(int tag)
{
    const auto summary = m_headerView ? m_headerView->userSummary() : nullptr;
    if (tag != KovaCommunityHeaderView::BadgesTag || !summary)
        return;
    const QString name = summary->displayName();
    switch (summary->friendSharing()) {
    case 1: {
        if (!navigationController())
            return;
        auto screen = BadgeListOpening::make(MobileUser::userFromUserSummary(*summary, m_userId));
        if (!screen)
            return;
        // Set ahead of the push, since the bar's visibility is settled as the screen goes in.
        screen->setHidesBottomBarWhenPushed(true);
        navigationController()->pushViewController(screen, true);
        return;
    }
    case 2: {
        auto *alert = new AlertController(
            QString(), QStringLiteral("You request on being friends with %1 is still pending for approval.").arg(name));
        alert->addAction({QStringLiteral("Ok"), AlertActionStyle::Default, {}});
        alert->show();
        return;
    }
    // Covers 0 and any value other than 1 and 2. Its Follow button goes through
    // didClickFollowButton(), which reads the state again and, at 0, sends the request without a
    // second question.
    default: {
        auto *alert = new AlertController(
            QString(), QStringLiteral("You need to be friends with %1 to view their badges.").arg(name));
        alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::Cancel, {}});
        QPointer<KovaCommunityProfileViewController> self(this);
        alert->addAction({QStringLiteral("Follow"), AlertActionStyle::Default, [self] {
                              if (self)
                                  self->didClickFollowButton();
                          }});
        alert->show();
        return;
    }
    }
}
