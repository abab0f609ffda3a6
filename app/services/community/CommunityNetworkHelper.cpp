/*
 * Turns each community action into a path and a JSON body and hands both to the client base.
 * Public methods build the body with one shared function, then go through one of two private
 * senders: one for calls that change something, one for calls that only fetch. That choice
 * matters, because a fetch may be sent again after a dropped connection. No state is kept between
 * calls, and the two blocks are moved along to the sender.
 */
#include "app/services/community/CommunityNetworkHelper.h"

#include "app/services/Global.h"

#include "platform/dispatch/Dispatch.h"

namespace {
const QString kAppName = QStringLiteral("appName");
const QString kApiVersion = QStringLiteral("apiVersion");
} // namespace

const QStringList &CommunityNetworkHelper::followPaths()
{
    // The position in this list is the follow type that callers pass, so entries must keep their
    // order and a new one belongs at the end. The list is built on the first call and then shared.
    static const QStringList paths{QStringLiteral("/fitness/followUsers"), QStringLiteral("/fitness/unfollowUsers"),
                                   QStringLiteral("/fitness/blockUsers"),
                                   QStringLiteral("/fitness/approveFollowRequests")};
    return paths;
}

QVariantMap CommunityNetworkHelper::body(const QVariantMap &base, const QVariantMap &own)
{
    // The order of the inserts decides who wins: a base of {"apiVersion": 1, "userId": 7} leaves
    // here with apiVersion 3 and userId 7, whereas a key in `own` would replace even the two
    // common fields.
    QVariantMap result = base;
    result.insert(kAppName, Global::appName());
    result.insert(kApiVersion, 3);
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

void CommunityNetworkHelper::post(const QString &path, const QVariantMap &body, SuccessBlock success,
                                  FailureBlock failure)
{
    sendPostRequestByPath(path, {}, body, std::move(success), std::move(failure));
}

void CommunityNetworkHelper::read(const QString &path, const QVariantMap &body, SuccessBlock success,
                                  FailureBlock failure)
{
    sendReadRequestByPath(path, {}, body, std::move(success), std::move(failure));
}

void CommunityNetworkHelper::deletePost(const QVariant &postId, SuccessBlock success, FailureBlock failure)
{
    // Since neither block runs here, a caller that waits for one to end its progress display has
    // to check the id first.
    if (!postId.isValid() || postId.isNull())
        return;
    // Wrapped as a list of one, so a single delete and a bulk delete share the same path and the
    // same "ids" key.
    deletePosts({postId}, std::move(success), std::move(failure));
}

void CommunityNetworkHelper::deletePosts(const QVariantList &postIds, SuccessBlock success, FailureBlock failure)
{
    if (postIds.isEmpty())
        return;
    post(kDeletePostsPath, body({}, {{QStringLiteral("ids"), postIds}}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchUserWithParameter(const QVariantMap &parameter, SuccessBlock success,
                                                    FailureBlock failure)
{
    // The caller's map goes in as the base, so it can add keys but cannot change appName or
    // apiVersion.
    read(kUserSummaryPath, body(parameter), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchCommunityListWithParameters(const QVariantMap &parameters, bool login,
                                                              SuccessBlock success, FailureBlock failure)
{
    // The caller states whether a user is signed in; the flag only switches the path, and the body
    // is built the same way for both.
    read(login ? kCommunityFeedPath : kCommunityFeedSignedOutPath, body(parameters), std::move(success),
         std::move(failure));
}

void CommunityNetworkHelper::fetchPostListWithParameters(const QVariantMap &parameters, bool login,
                                                         SuccessBlock success, FailureBlock failure)
{
    read(login ? kPostsByAuthorPath : kPostsByAuthorSignedOutPath, body(parameters), std::move(success),
         std::move(failure));
}

void CommunityNetworkHelper::followUserWithUserIds(const QVariantList &userIds, int followType,
                                                   SuccessBlock success, FailureBlock failure)
{
    // This must come before the lookup below, as QList::at needs a valid index. With four paths, 0
    // to 3 pass, while -1 and 4 end in the failure block. The limit follows the size of the list.
    if (followType < 0 || followType >= followPaths().size()) {
        // Reported like a request's failure: later, on the main thread.
        if (failure) {
            // The block is moved into the task because the parameter is gone by the time the task
            // runs. The success block is dropped.
            platform::Dispatch::runOnMainThread([failure = std::move(failure)] {
                failure(platform::Error::make(kErrorDomain, InvalidFollowType, QStringLiteral("Unknown follow type.")));
            });
        }
        return;
    }
    post(followPaths().at(followType), body({}, {{QStringLiteral("userIds"), userIds}}), std::move(success),
         std::move(failure));
}

void CommunityNetworkHelper::likeCommunityWithPostId(const QVariant &postId, SuccessBlock success,
                                                     FailureBlock failure)
{
    // Goes out as a post and not as a read, because it changes what the service holds and must not
    // be repeated like a fetch.
    post(kPostHighFivePath, body({}, {{QStringLiteral("postId"), postId}}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchCommentTotalsWithGuidsArray(const QVariantList &guids, SuccessBlock success,
                                                              FailureBlock failure)
{
    read(kCommentTotalsPath, body({}, {{QStringLiteral("guids"), guids}}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::postCommentWithPostId(const QVariant &postId, const QString &message,
                                                   SuccessBlock success, FailureBlock failure)
{
    // A post for the same reason: sent twice, it could leave the comment there twice.
    post(kPostCommentPath, body({}, {{QStringLiteral("postId"), postId}, {QStringLiteral("message"), message}}),
         std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchPostDetailWithPostId(const QVariant &postId, bool login, SuccessBlock success,
                                                       FailureBlock failure)
{
    // Signed in or not, the id travels in the body under the same key and not in the path.
    read(login ? kPostDetailsPath : kPostDetailsSignedOutPath, body({}, {{QStringLiteral("postId"), postId}}),
         std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchNewsListSuccess(SuccessBlock success, FailureBlock failure)
{
    // With no entries from the caller, the body holds just appName and apiVersion.
    read(kRecentActivityPath, body({}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchConnectionUserListSuccess(SuccessBlock success, FailureBlock failure)
{
    read(kUsersForConnectionsPath, body({}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchContactsWithFriendsArray(const QVariantList &contacts, SuccessBlock success,
                                                           FailureBlock failure)
{
    read(kUsersByContactsPath, body({}, {{QStringLiteral("contacts"), contacts}}), std::move(success),
         std::move(failure));
}

void CommunityNetworkHelper::fetchFacebookWithToken(const QString &accessToken, SuccessBlock success,
                                                    FailureBlock failure)
{
    // The token is placed in the body, so it does not become part of the path.
    read(kUsersByFacebookPath, body({}, {{QStringLiteral("accessToken"), accessToken}}), std::move(success),
         std::move(failure));
}

void CommunityNetworkHelper::fetchDynamicMessagesSuccess(SuccessBlock success, FailureBlock failure)
{
    // Although the path names a JSON file, it is fetched like the other reads, by POST with the
    // two common fields.
    read(kDynamicMessagesPath, body({}), std::move(success), std::move(failure));
}

void CommunityNetworkHelper::fetchQueryWithQuery(const QString &query, SuccessBlock success, FailureBlock failure)
{
    // The text is sent as it comes, neither trimmed nor checked for being empty, so a caller that
    // wants no request for a blank search must stop it beforehand.
    read(kUserSearchPath, body({}, {{QStringLiteral("query"), query}}), std::move(success), std::move(failure));
}
