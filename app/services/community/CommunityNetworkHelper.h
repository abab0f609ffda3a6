#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QVariantList>

// The community calls of the mobile web API. Each builds its JSON body
// ("appName", then "apiVersion" 3 over any caller value of either, then the
// call's own keys), picks the path and sends one POST through the client
// base with no header of its own; the fetches go as POSTs that only read
// (NetworkHelperBase::sendReadRequestByPath), so a connection that closes
// before their answer sends them again. It judges nothing: the decoded answer
// reaches the success block whatever its "success" flag says, and every
// failure the failure block as the network layer reported it.
//
// Use from the main thread; the blocks run there.
class CommunityNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kDeletePostsPath = QStringLiteral("rest/fitness/deletePosts");
    static inline const QString kUserSummaryPath = QStringLiteral("/fitness/getUserSummary");
    static inline const QString kCommunityFeedPath = QStringLiteral("/fitness/getCommunityFeed");
    static inline const QString kCommunityFeedSignedOutPath = QStringLiteral("/rest/fitnessNA/getCommunityFeed");
    static inline const QString kPostsByAuthorPath = QStringLiteral("/fitness/getPostsByAuthor");
    static inline const QString kPostsByAuthorSignedOutPath = QStringLiteral("/rest/fitnessNA/getPostsByAuthor");
    static inline const QString kPostHighFivePath = QStringLiteral("/fitness/postHighFive");
    static inline const QString kCommentTotalsPath = QStringLiteral("/fitness/getCommentHighFiveTotals");
    static inline const QString kPostCommentPath = QStringLiteral("/fitness/postComment");
    static inline const QString kPostDetailsPath = QStringLiteral("/fitness/getPostDetails");
    static inline const QString kPostDetailsSignedOutPath = QStringLiteral("/rest/fitnessNA/getPostDetails");
    static inline const QString kRecentActivityPath = QStringLiteral("/fitness/getRecentActivity");
    static inline const QString kUsersForConnectionsPath = QStringLiteral("/fitness/findUsersForConnections");
    static inline const QString kUsersByContactsPath = QStringLiteral("/fitness/findUsersByContacts");
    static inline const QString kUsersByFacebookPath = QStringLiteral("/fitness/findUsersByFacebook");
    static inline const QString kDynamicMessagesPath = QStringLiteral("/static/apps/KOVA/dynamicMessages.json");
    static inline const QString kUserSearchPath = QStringLiteral("/fitness/userSearch");
    // By follow type: 0 follow, 1 unfollow, 2 block, 3 approve.
    static const QStringList &followPaths();

    // Nothing at all for an invalid id: no request, neither block.
    void deletePost(const QVariant &postId, SuccessBlock success, FailureBlock failure);
    // Nothing at all for an empty list.
    void deletePosts(const QVariantList &postIds, SuccessBlock success, FailureBlock failure);
    // The caller's entries (none for an empty map): the signed-in user's
    // summary, or another's with "userId".
    void fetchUserWithParameter(const QVariantMap &parameter, SuccessBlock success, FailureBlock failure);
    void fetchCommunityListWithParameters(const QVariantMap &parameters, bool login, SuccessBlock success,
                                          FailureBlock failure);
    void fetchPostListWithParameters(const QVariantMap &parameters, bool login, SuccessBlock success,
                                     FailureBlock failure);
    // A follow type outside 0..3 sends nothing and fails later.
    void followUserWithUserIds(const QVariantList &userIds, int followType, SuccessBlock success,
                               FailureBlock failure);
    void likeCommunityWithPostId(const QVariant &postId, SuccessBlock success, FailureBlock failure);
    // `guids`: one-key dictionaries {"guid": workout guid}.
    void fetchCommentTotalsWithGuidsArray(const QVariantList &guids, SuccessBlock success, FailureBlock failure);
    void postCommentWithPostId(const QVariant &postId, const QString &message, SuccessBlock success,
                               FailureBlock failure);
    void fetchPostDetailWithPostId(const QVariant &postId, bool login, SuccessBlock success, FailureBlock failure);
    void fetchNewsListSuccess(SuccessBlock success, FailureBlock failure);
    void fetchConnectionUserListSuccess(SuccessBlock success, FailureBlock failure);
    void fetchContactsWithFriendsArray(const QVariantList &contacts, SuccessBlock success, FailureBlock failure);
    void fetchFacebookWithToken(const QString &accessToken, SuccessBlock success, FailureBlock failure);
    void fetchDynamicMessagesSuccess(SuccessBlock success, FailureBlock failure);
    void fetchQueryWithQuery(const QString &query, SuccessBlock success, FailureBlock failure);

    static inline const QString kErrorDomain = QStringLiteral("kova.app.community.request");
    enum ErrorCode { InvalidFollowType = 1 };

private:
    // `base` with "appName" and "apiVersion" 3 set over it, then `own`.
    static QVariantMap body(const QVariantMap &base, const QVariantMap &own = {});
    void post(const QString &path, const QVariantMap &body, SuccessBlock success, FailureBlock failure);
    // A fetch: the service answers it alike however often it comes.
    void read(const QString &path, const QVariantMap &body, SuccessBlock success, FailureBlock failure);
};
