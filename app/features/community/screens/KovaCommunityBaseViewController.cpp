/*
 * Keeps the rows of a community list and carries out what their cells ask for: high fives, opening
 * a post's detail and opening an author's profile. Requests go through a service manager that
 * updateNavBgColor replaces, while one row list serves paging, deletion and lookup by post id.
 * Callbacks handed to other objects hold the screen weakly, since it may be destroyed before they
 * run. A deletion comes back from the detail screen as a post id and is turned into a row only on
 * arrival.
 */
#include "app/features/community/screens/KovaCommunityBaseViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/screens/KovaPostDetailViewController.h"
#include "app/screenkit/global/WaitView.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"

#include <QPointer>

namespace {

// The analytics parameters of a post; a missing value is left out.
QVariantMap postParameters(const FeedPostData &post)
{
    QVariantMap parameters;
    if (const auto id = CommunityIds::wholeNumber(post.postId))
        parameters.insert(QStringLiteral("POST_ID"), *id);
    if (post.author) {
        if (!post.author->userType.isEmpty())
            parameters.insert(QStringLiteral("AUTHOR_TYPE"), post.author->userType);
        // The author's id goes in unchecked, so 0 or -1 can be logged as well.
        parameters.insert(QStringLiteral("AUTHOR_ID"), post.author->userId);
    }
    return parameters;
}

} // namespace

KovaCommunityBaseViewController::KovaCommunityBaseViewController()
    : m_communityAPIManager(std::make_shared<KovaCommunityAPIManager>())
{
}

KovaCommunityBaseViewController::~KovaCommunityBaseViewController() = default;

void KovaCommunityBaseViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    updateNavBgColor();
}

void KovaCommunityBaseViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    // updateNavBgColor also replaces the service manager, so appearing leaves a feed page's
    // manager in place along with its bar.
    if (!isFeedPage())
        updateNavBgColor();
}

void KovaCommunityBaseViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
    if (!isFeedPage())
        updateNavBgColor();
}

void KovaCommunityBaseViewController::updateNavBgColor()
{
    QPointer<KovaCommunityBaseViewController> self(this);
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
    // The arrow calls this screen's own handler, which subclasses may take.
    if (auto item = navigationItem().leftBarButtonItem()) {
        // Runs after the back button has been configured, so that this handler is the one left on
        // the item.
        item->setAction([self] {
            if (self)
                self->didClickLeftBarButtonItem();
        });
    }
    // Requests already sent complete through the manager that sent them.
    m_communityAPIManager = std::make_shared<KovaCommunityAPIManager>();
}

void KovaCommunityBaseViewController::didClickLeftBarButtonItem()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

bool KovaCommunityBaseViewController::isHighFiveSending(const std::shared_ptr<FeedPostData> &post) const
{
    // Posts are matched by address, so a second object with the same post id, such as one from a
    // reloaded list, counts as a different post.
    return post && m_highFivesSending.contains(post.get());
}

void KovaCommunityBaseViewController::addHighfiveWithFeedPost(const std::shared_ptr<FeedPostData> &post,
                                                              RefreshBlock refreshBlock)
{
    // A second tap while the first is on its way sends nothing: the post
    // would otherwise count the user twice.
    if (!post || !post->canIHighFive || isHighFiveSending(post))
        return;
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kHighFiveOfflineTitle, kHighFiveOfflineMessage);
        return;
    }
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        // No completion is passed, so the high five is not sent after signing in; it takes another
        // tap.
        LoginManager::sharedInstance().loginWithCompletion(nullptr);
        return;
    }
    WaitView::showWithCustomText(kLikingText);
    EventLogger::logEvent(QStringLiteral("SOCIAL_LIKE_POSTING"), postParameters(*post));
    // Marked before the request goes out, so a completion that runs at once still finds the entry
    // to remove. The raw pointer stays valid meanwhile because the completion holds the shared
    // post.
    m_highFivesSending.insert(post.get());

    // A whole-number id is written in plain decimal digits; any other id goes out as its own text.
    const QString postId = CommunityIds::wholeNumber(post->postId)
                               ? QString::number(*CommunityIds::wholeNumber(post->postId))
                               : post->postId.toString();
    // The completion keeps the post and the block; the screen may be gone.
    QPointer<KovaCommunityBaseViewController> self(this);
    m_communityAPIManager->likeCommunityWithPostId(
        postId, [self, post, refreshBlock](int totalCheers, KovaCommunityAPIManager::Error error, const QString &action) {
            // The wait view and the sending mark are cleared before the error check, so neither
            // outcome leaves the screen covered or the post blocked from another try.
            WaitView::hide();
            if (self)
                self->m_highFivesSending.remove(post.get());
            if (error) {
                // The second argument is false only when the service itself refused the request,
                // and true for any other error.
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            // The post changes before refreshBlock runs, so a reload started there reads the
            // updated post, and a further tap stops at the canIHighFive check.
            post->canIHighFive = false;
            post->addHighFiveFromCurrentUser();
            if (refreshBlock)
                refreshBlock();
            if (self)
                Global::popUpCommunityBadgeForCheerCount(totalCheers, self.data());
            EventLogger::logEvent(QStringLiteral("SOCIAL_LIKE_POSTED"), postParameters(*post));
        });
}

void KovaCommunityBaseViewController::fetchCommunityListWithRefresh(bool)
{
}

std::shared_ptr<FeedPostData> KovaCommunityBaseViewController::postAtRow(int row) const
{
    // A row outside the list and a row holding a comment or a marker text both give null, so
    // callers need a single check.
    if (row < 0 || row >= m_dataArray.size())
        return nullptr;
    if (const auto *post = std::get_if<std::shared_ptr<FeedPostData>>(&m_dataArray.at(row)))
        return *post;
    return nullptr;
}

std::optional<QVariantMap> KovaCommunityBaseViewController::nextPageParameters() const
{
    // Comments and marker texts are skipped and the list order is kept, because the page boundary
    // is taken from the last suitable post.
    KovaCommunityAPIManager::Posts posts;
    for (int row = 0; row < m_dataArray.size(); ++row) {
        if (const auto post = postAtRow(row))
            posts << post;
    }
    return KovaCommunityAPIManager::nextPageParameters(posts);
}

bool KovaCommunityBaseViewController::samePostId(const QVariant &a, const QVariant &b)
{
    const auto first = CommunityIds::wholeNumber(a);
    const auto second = CommunityIds::wholeNumber(b);
    // Two ids that are not whole numbers do not match even when they are equal, so a post without
    // a usable id is not taken for another one.
    return first && second && *first == *second;
}

void KovaCommunityBaseViewController::deleteCellAtIndexPath(const platform::ui::IndexPath &indexPath)
{
    // The list backs section 0 only, so a path into another section is turned away even if its row
    // number would fit.
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return;
    // The row leaves the list first, so a row count the table asks for during the update is
    // already the new one.
    m_dataArray.removeAt(indexPath.row);
    if (m_baseTableView) {
        m_baseTableView->beginUpdates();
        m_baseTableView->deleteRowsAtIndexPaths({indexPath}, platform::ui::TableViewRowAnimation::Fade);
        m_baseTableView->endUpdates();
    }
}

bool KovaCommunityBaseViewController::deleteRowForPostId(const QVariant &postId)
{
    for (int row = 0; row < m_dataArray.size(); ++row) {
        const auto post = postAtRow(row);
        if (post && samePostId(post->postId, postId)) {
            deleteCellAtIndexPath({0, row});
            // Returning here also ends the loop before it runs on over the shortened list. If two
            // rows held the same id, only the first would go.
            return true;
        }
    }
    return false;
}

void KovaCommunityBaseViewController::pushPostDetailVCAtIndexPath(const platform::ui::IndexPath &indexPath)
{
    if (const auto post = postAtRow(indexPath.row))
        pushPostDetailForPost(post);
}

void KovaCommunityBaseViewController::pushPostDetailForPost(const std::shared_ptr<FeedPostData> &post)
{
    // Without a navigation controller there is nothing to push onto, so no detail screen is made.
    if (!post || !navigationController())
        return;
    auto detail = std::make_shared<KovaPostDetailViewController>();
    detail->setPostId(post->postId);
    detail->setIsPostForLoggedUser(CommunityUtils::isPostForCurrentLoggedInUser(post));
    QPointer<KovaCommunityBaseViewController> self(this);
    detail->setDeleteBlock([self](const QVariant &postId) {
        if (self)
            self->deleteRowForPostId(postId);
    });
    detail->setRefreshBlock([self] {
        if (self)
            self->fetchCommunityListWithRefresh(true);
    });
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
}

void KovaCommunityBaseViewController::pushCommunityProfileWithAuthor(const std::shared_ptr<KovaAuthor> &author)
{
    // Ids are positive; -1 marks a member without a profile, 0 a missing id.
    if (!author || author->userId <= 0)
        return;
    // Only a null name falls back to "Profile"; an empty name that is not null becomes the title
    // as it stands.
    const QString title = author->displayName.isNull() ? QStringLiteral("Profile") : author->displayName;
    const bool houseAccount = author->userType.compare(QStringLiteral("GLOBAL"), Qt::CaseInsensitive) == 0;
    if (!houseAccount && !LoginManager::sharedInstance().isLoggedIn()) {
        // Signing in does not go on to open the profile, as no completion is passed; the name has
        // to be tapped again.
        LoginManager::sharedInstance().loginWithCompletion(nullptr);
        return;
    }
    if (!navigationController())
        return;
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier))
        return;
    auto profile = registry.instantiate(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier);
    // The registry returns a general screen, so the cast checks that it can take a user id and a
    // title. One that cannot is dropped without being pushed.
    auto *opening = dynamic_cast<CommunityProfileOpening *>(profile.get());
    if (!opening)
        return;
    opening->setUserId(author->userId);
    opening->setNavigationTitle(title);
    profile->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(profile, true);
}
