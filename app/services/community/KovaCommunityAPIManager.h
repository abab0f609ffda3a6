#pragma once

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/services/community/CommunityRecords.h"
#include "app/services/community/FeedPostData.h"
#include "app/services/account/UserSummary.h"

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MobileUser;

// An address-book contact offered for matching against the service's members.
struct CommunityContact
{
    QString firstName;
    QString lastName;
    QStringList emails;
};

// The community screens' one door to the community web service. Each call
// sends one request, judges the answer by its "success" flag, reads the
// payload into records and calls its completion once, on the main thread.
// A failure arrives as an error with a short action text for the standard
// failure alert: code kServiceRefusedCode means the service refused (the
// alert's network-failure flag NO), any other code a network failure.
//
// A completion may run after its screen has gone; nothing is cancelled.
// Use from the main thread. Holds no state but its client.
class KovaCommunityAPIManager
{
public:
    static inline const QString kCommunityDomain = QStringLiteral("kCommunityDomain");
    static constexpr int kServiceRefusedCode = 9999999;
    static constexpr int kPageSize = 20;

    enum FeedType { Articles = 0, Friends = 1, Public = 2, Private = 3 };
    enum FollowType { Follow = 0, Unfollow = 1, Block = 2, Approve = 3 };
    // The Followers page reads userSharing; any other list friendSharing.
    static constexpr int kFollowersList = 1;

    using Error = std::optional<platform::Error>;
    using Posts = QList<std::shared_ptr<FeedPostData>>;
    using Users = QList<std::shared_ptr<MobileUser>>;
    using Contacts = QList<std::shared_ptr<CommunityContact>>;

    using UserSummaryCompletion = std::function<void(std::shared_ptr<UserSummary>, Error, const QString &action)>;
    using PostsCompletion = std::function<void(Posts, bool hasMore, Error, const QString &action)>;
    using PostCompletion = std::function<void(std::shared_ptr<FeedPostData>, Error, const QString &action)>;
    using SuccessCompletion = std::function<void(bool success, Error, const QString &action)>;
    using CheersCompletion = std::function<void(int totalCheers, Error, const QString &action)>;
    using NewsCompletion = std::function<void(QList<std::shared_ptr<KovaNew>>, Error, const QString &action)>;
    // Connections: [requests, accepted]; each sorted by display name.
    using UserGroupsCompletion = std::function<void(QList<Users>, Error, const QString &action)>;
    using ContactsCompletion = std::function<void(Users matched, Contacts unmatched, Error, const QString &action)>;
    using UsersCompletion = std::function<void(Users, Error, const QString &action)>;
    using MessagesCompletion =
        std::function<void(const QString &placeholder, const QString &guidance, Error, const QString &action)>;
    using TotalsCompletion = std::function<void(Error)>;

    KovaCommunityAPIManager();

    std::shared_ptr<CommunityNetworkHelper> networkHelper() const { return m_networkHelper; }

    static QString feedTypeName(int feedType);
    static QString followTypeName(int followType);

    // Empty `parameter`: the signed-in user's summary; {"userId": n}: another's.
    void fetchUserWithParameter(const QVariantMap &parameter, UserSummaryCompletion completion);
    // A page of 20 posts, older than the boundary the parameters carry (see
    // nextPageParameters). An element that does not read is left out;
    // hasMore says whether the page came full and gives a boundary.
    void fetchCommunityListWithParams(const QVariantMap &params, int feedType, PostsCompletion completion);
    void fetchPostListWithParams(const QVariantMap &params, const QVariant &userId, PostsCompletion completion);
    void followUsersWithUserIds(const QVariantList &userIds, int followType, SuccessCompletion completion);
    void likeCommunityWithPostId(const QVariant &postId, CheersCompletion completion);
    // An empty list sends nothing and never completes.
    void deletePostsWithPostIds(const QVariantList &postIds, SuccessCompletion completion);
    void postCommentWithPostId(const QVariant &postId, const QString &message, SuccessCompletion completion);
    void fetchPostDetailWithPostId(const QVariant &postId, PostCompletion completion);
    void fetchNewsListCompletion(NewsCompletion completion);
    void fetchConnectionUsersListWithFollowType(int listType, UserGroupsCompletion completion);
    // Matched members not yet followed, and the contacts no answer matched.
    void fetchContactsWithFriendsArray(const Contacts &contacts, ContactsCompletion completion);
    void fetchFacebookWithToken(const QString &accessToken, UsersCompletion completion);
    void fetchDynamicMessagesCompletion(MessagesCompletion completion);
    void fetchContactsWithQuery(const QString &query, UsersCompletion completion);
    // Sends the guids of the completed logs and saves the totals the service
    // answers into them; logs without a guid are zeroed in memory. With no
    // guid at all nothing is sent and the completion never runs.
    void fetchCommentTotalsCompletion(TotalsCompletion completion);

    // The paging keys of the page after `posts`: the last post that has both
    // an id and a creation time; nullopt when none has.
    static std::optional<QVariantMap> nextPageParameters(const Posts &posts);

private:
    static platform::Error refusal(const QVariant &answer, bool withErrorString);
    static QVariantMap results(const QVariant &answer);
    void fetchPostPage(const QVariantMap &body, bool isFeed, const QString &action, PostsCompletion completion);

    std::shared_ptr<CommunityNetworkHelper> m_networkHelper;
};

// Whether a post is the signed-in user's own.
class CommunityUtils
{
public:
    // True only when both the post's author and the loaded user carry a
    // usable numeric id and the ids are equal. A missing id is never the
    // user, whatever the other side holds.
    static bool isPostForCurrentLoggedInUser(const std::shared_ptr<FeedPostData> &post);
};
