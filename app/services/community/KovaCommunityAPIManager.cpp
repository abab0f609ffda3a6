/*
 * Turns each community call into a request on the shared network helper and its answer into
 * records for a completion. Two callbacks go along with a request: one judges and reads the
 * answer, the other passes a network error on with the action text. On success the error is empty
 * and so is the action. The callbacks capture the completion and plain values but not the manager,
 * so they can run after it is destroyed. Both post lists share one paging path, calls without
 * payload share one pair of callbacks, and the comment totals go into the workout log store
 * instead of to the caller.
 */
#include "app/services/community/KovaCommunityAPIManager.h"

#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/account/ServerValues.h"
#include "app/services/community/CommunityIds.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"

#include <algorithm>

namespace {

using DictionarySafeRead::safeObjectForKey;

// The position is the FeedType value, so the order must follow that enum. The texts are not for
// display alone: in upper case they are also sent as the feed's "visibility", so rewording one
// changes the request.
const QStringList kFeedTypeNames{QStringLiteral("Articles"), QStringLiteral("Friends"), QStringLiteral("Public"),
                                 QStringLiteral("Private")};
// Indexed by FollowType. These words only reach the action text; the request itself carries the
// number.
const QStringList kFollowTypeNames{QStringLiteral("Follow"), QStringLiteral("Unfollow"), QStringLiteral("Block"),
                                   QStringLiteral("Approve")};
// Inclusive: the totals call visits indexes 0 to 27, which makes 28 lookups.
constexpr int kLastWorkoutIndex = 27;

// A value that cannot become a map turns into an empty one, so lookups can be chained through
// several levels of an answer without a check at each level.
QVariantMap mapAt(const QVariantMap &dictionary, const QString &key)
{
    return safeObjectForKey(dictionary, key, QVariantMap()).toMap();
}

// As with mapAt, a value of another kind gives an empty list, and the loops over it simply do not
// run.
QVariantList listAt(const QVariantMap &dictionary, const QString &key)
{
    return safeObjectForKey(dictionary, key, QVariantList()).toList();
}

// The sort is stable, so users with equal names keep the service's order. Every entry is
// dereferenced, so the list must hold no null user.
void sortByDisplayName(KovaCommunityAPIManager::Users &users)
{
    std::stable_sort(users.begin(), users.end(), [](const auto &a, const auto &b) {
        return a->displayName() < b->displayName();
    });
}

// Gives one entry per element, in the same order. An element that is not a map is read as an empty
// one; nothing is filtered here, so callers apply their own conditions.
KovaCommunityAPIManager::Users usersFrom(const QVariantList &list)
{
    KovaCommunityAPIManager::Users users;
    for (const QVariant &element : list)
        users << MobileUser::userFromDictionary(element.toMap());
    return users;
}

// State 1 is what the connections list files as accepted and 2 as a request. A user with a request
// still open therefore counts as not yet followed, and one already accepted does not.
bool notYetFollowed(const std::shared_ptr<MobileUser> &user)
{
    return user->friendSharing() == 0 || user->friendSharing() == 2;
}

} // namespace

KovaCommunityAPIManager::KovaCommunityAPIManager()
    : m_networkHelper(std::make_shared<CommunityNetworkHelper>())
{
}

// A type outside the list, such as -1 or 4, gives an empty string instead of an assertion, because
// value() checks the index.
QString KovaCommunityAPIManager::feedTypeName(int feedType)
{
    return kFeedTypeNames.value(feedType);
}

QString KovaCommunityAPIManager::followTypeName(int followType)
{
    return kFollowTypeNames.value(followType);
}

// The service's own text is taken from the top level of the answer, not from "results", and is
// stored under "errString". The flag is set by the calls whose refusals carry that text on; the
// others get an error without user info.
platform::Error KovaCommunityAPIManager::refusal(const QVariant &answer, bool withErrorString)
{
    QVariantMap userInfo;
    if (withErrorString) {
        userInfo.insert(QStringLiteral("errString"),
                        ServerValues::stringForKey(answer.toMap(), QStringLiteral("errorString"), QStringLiteral("")));
    }
    return platform::Error::make(kCommunityDomain, kServiceRefusedCode, QStringLiteral("The service refused."), userInfo);
}

// The payload of a judged answer sits one level down. A missing "results" gives an empty map, so
// the readers see empty lists and not a failure.
QVariantMap KovaCommunityAPIManager::results(const QVariant &answer)
{
    return mapAt(answer.toMap(), QStringLiteral("results"));
}

void KovaCommunityAPIManager::fetchUserWithParameter(const QVariantMap &parameter, UserSummaryCompletion completion)
{
    const QString action = QStringLiteral("get user summary");
    m_networkHelper->fetchUserWithParameter(
        parameter,
        [completion, action](const QVariant &answer) {
            // Without a completion there is nobody to tell, so the answer is dropped before it is
            // judged or read. The request has been sent all the same.
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion(nullptr, refusal(answer, false), action);
            completion(UserSummary::userSummaryFromDictionary(mapAt(results(answer), QStringLiteral("userSummaryResult"))),
                       std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion(nullptr, error, action);
        });
}

void KovaCommunityAPIManager::fetchCommunityListWithParams(const QVariantMap &params, int feedType,
                                                           PostsCompletion completion)
{
    // Works on a copy, and insert replaces existing keys: the caller's boundary keys survive, but
    // its own "maxResults", "visibility" or "older" would be overwritten.
    QVariantMap body = params;
    body.insert(QStringLiteral("maxResults"), kPageSize);
    // Friends, for example, is sent as "FRIENDS", while the action text keeps the mixed case: "get
    // Friends feed".
    body.insert(QStringLiteral("visibility"), feedTypeName(feedType).toUpper());
    body.insert(QStringLiteral("older"), true);
    fetchPostPage(body, true, QStringLiteral("get %1 feed").arg(feedTypeName(feedType)), std::move(completion));
}

void KovaCommunityAPIManager::fetchPostListWithParams(const QVariantMap &params, const QVariant &userId,
                                                      PostsCompletion completion)
{
    QVariantMap body = params;
    body.insert(QStringLiteral("maxResults"), kPageSize);
    body.insert(QStringLiteral("userId"), userId);
    body.insert(QStringLiteral("older"), true);
    // The user id becomes part of the action text, so id 42 gives "get 42 post". The false picks
    // the post list request instead of the feed request.
    fetchPostPage(body, false, QStringLiteral("get %1 post").arg(userId.toString()), std::move(completion));
}

void KovaCommunityAPIManager::fetchPostPage(const QVariantMap &body, bool isFeed, const QString &action,
                                            PostsCompletion completion)
{
    auto onAnswer = [completion, action](const QVariant &answer) {
        if (!completion)
            return;
        if (!Global::isServiceSuccess(answer))
            return completion({}, false, refusal(answer, true), action);
        // The same key names two levels: the outer "feedResults" is a map with the count, and the
        // inner one is the list of posts.
        const QVariantMap feed = mapAt(results(answer), QStringLiteral("feedResults"));
        const qint64 count = ServerValues::int64Value(safeObjectForKey(feed, QStringLiteral("numResults")));
        Posts posts;
        qsizetype carried = 0;
        if (count > 0) {
            const QVariantList elements = listAt(feed, QStringLiteral("feedResults"));
            // Counts what the service sent, before unreadable posts are dropped. If 20 elements
            // arrive and 2 do not read, 18 posts are delivered but the page still counts as full;
            // counting the posts would end the paging early.
            carried = elements.size();
            for (const QVariant &element : elements) {
                // An element that does not read is left out; the list never
                // holds an empty slot.
                const auto post = FeedPostData::fromDictionary(element);
                if (!post)
                    continue;
                // Nothing remembers which posts were reported, so loading the same page again logs
                // its global posts again.
                if (post->isUserTypeGlobal()) {
                    EventLogger::logEvent(QStringLiteral("SOCIAL_POST_LOADED"),
                                          {{QStringLiteral("POST_ID"), post->postId},
                                           {QStringLiteral("AUTHOR_TYPE"), post->author->userType},
                                           {QStringLiteral("AUTHOR_ID"), post->author->userId}});
                }
                posts << post;
            }
        }
        // A full page may have more behind it, but only a post with an id
        // and a time can say where the next page starts.
        const bool hasMore = carried >= kPageSize && nextPageParameters(posts).has_value();
        completion(posts, hasMore, std::nullopt, QString());
    };
    auto onFailure = [completion, action](const platform::Error &error) {
        if (completion)
            completion({}, false, error, action);
    };
    // The login state is read when the request is made, so a later sign-in does not affect a page
    // already under way.
    const bool login = LoginManager::sharedInstance().isLoggedIn();
    // Only one branch runs, so each callback is moved from once.
    if (isFeed)
        m_networkHelper->fetchCommunityListWithParameters(body, login, std::move(onAnswer), std::move(onFailure));
    else
        m_networkHelper->fetchPostListWithParameters(body, login, std::move(onAnswer), std::move(onFailure));
}

// The result holds only the two boundary keys; the caller puts them into the parameters of its
// next fetch. The posts are not sorted here, so the boundary relies on the order the service sent
// them in.
std::optional<QVariantMap> KovaCommunityAPIManager::nextPageParameters(const Posts &posts)
{
    // Walks from the end to find the last usable post. With ids 9, 8 and 7, where 7 has no
    // creation time, the boundary comes from 8.
    for (auto it = posts.crbegin(); it != posts.crend(); ++it) {
        const auto &post = *it;
        if (post && post->postId.isValid() && !post->createdDate.isEmpty()) {
            return QVariantMap{{QStringLiteral("boundaryPostId"), post->postId},
                               {QStringLiteral("boundaryDateTime"), post->createdDate}};
        }
    }
    return std::nullopt;
}

namespace {

// The frame of the calls whose answer carries no payload.
NetworkHelperBase::SuccessBlock flagAnswer(KovaCommunityAPIManager::SuccessCompletion completion, const QString &action)
{
    return [completion, action](const QVariant &answer) {
        if (!completion)
            return;
        // Builds the refusal by hand because a free function cannot reach the manager's private
        // refusal(). Domain and code must stay the same as there, since callers tell a refusal
        // from a network failure by the code.
        if (!Global::isServiceSuccess(answer))
            return completion(false, platform::Error::make(KovaCommunityAPIManager::kCommunityDomain,
                                                           KovaCommunityAPIManager::kServiceRefusedCode,
                                                           QStringLiteral("The service refused.")),
                              action);
        completion(true, std::nullopt, QString());
    };
}

NetworkHelperBase::FailureBlock flagFailure(KovaCommunityAPIManager::SuccessCompletion completion, const QString &action)
{
    // The network error is passed on unchanged, so its own code reaches the caller.
    return [completion, action](const platform::Error &error) {
        if (completion)
            completion(false, error, action);
    };
}

} // namespace

void KovaCommunityAPIManager::followUsersWithUserIds(const QVariantList &userIds, int followType,
                                                     SuccessCompletion completion)
{
    const QString action = QStringLiteral("%1 user request").arg(followTypeName(followType));
    // Both callbacks hold their own copy of the completion, so whichever one runs can report the
    // result.
    m_networkHelper->followUserWithUserIds(userIds, followType, flagAnswer(completion, action),
                                           flagFailure(completion, action));
}

void KovaCommunityAPIManager::likeCommunityWithPostId(const QVariant &postId, CheersCompletion completion)
{
    const QString action = QStringLiteral("send high five request");
    m_networkHelper->likeCommunityWithPostId(
        postId,
        [completion, action](const QVariant &answer) {
            if (!completion)
                return;
            // The zero given with a refusal or a network failure is only a filler. Callers must
            // look at the error before they show the number.
            if (!Global::isServiceSuccess(answer))
                return completion(0, refusal(answer, false), action);
            // This is the total the service reports after the high five, not a count raised
            // locally.
            completion(ServerValues::int32Value(results(answer).value(QStringLiteral("totalCheers"))), std::nullopt,
                       QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion(0, error, action);
        });
}

void KovaCommunityAPIManager::deletePostsWithPostIds(const QVariantList &postIds, SuccessCompletion completion)
{
    const QString action = QStringLiteral("delete posts request");
    m_networkHelper->deletePosts(postIds, flagAnswer(completion, action), flagFailure(completion, action));
}

void KovaCommunityAPIManager::postCommentWithPostId(const QVariant &postId, const QString &message,
                                                    SuccessCompletion completion)
{
    const QString action = QStringLiteral("post comment request");
    // The message goes to the helper exactly as given; it is neither trimmed nor tested for being
    // empty here.
    m_networkHelper->postCommentWithPostId(postId, message, flagAnswer(completion, action),
                                           flagFailure(completion, action));
}

void KovaCommunityAPIManager::fetchPostDetailWithPostId(const QVariant &postId, PostCompletion completion)
{
    const QString action = QStringLiteral("fetch postDetail request");
    m_networkHelper->fetchPostDetailWithPostId(
        postId, LoginManager::sharedInstance().isLoggedIn(),
        [completion, action](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion(nullptr, refusal(answer, false), action);
            platform::Error error;
            // A single post has nothing to fall back on, so one that does not read is reported
            // with the reading error, whereas the lists just leave it out. A missing "postDetails"
            // reaches the reader as an empty map.
            const auto post = FeedPostData::fromDictionary(mapAt(results(answer), QStringLiteral("postDetails")), &error);
            if (!post)
                return completion(nullptr, error, action);
            completion(post, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion(nullptr, error, action);
        });
}

void KovaCommunityAPIManager::fetchNewsListCompletion(NewsCompletion completion)
{
    const QString action = QStringLiteral("fetch newslist request");
    m_networkHelper->fetchNewsListSuccess(
        [completion, action](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion({}, refusal(answer, true), action);
            const QVariantMap activity = mapAt(results(answer), QStringLiteral("getRecentActivity"));
            QList<std::shared_ptr<KovaNew>> news;
            // The events are read only when the count is above zero, so a list sent with a count
            // of 0 is ignored. An event that does not read is skipped without an error.
            if (ServerValues::int64Value(safeObjectForKey(activity, QStringLiteral("numResults"))) > 0) {
                for (const QVariant &element : listAt(activity, QStringLiteral("events"))) {
                    if (const auto item = KovaNew::fromDictionary(element))
                        news << item;
                }
            }
            completion(news, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion({}, error, action);
        });
}

void KovaCommunityAPIManager::fetchConnectionUsersListWithFollowType(int listType, UserGroupsCompletion completion)
{
    const QString action = QStringLiteral("fetch userslist request");
    m_networkHelper->fetchConnectionUserListSuccess(
        [completion, action, listType](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion({}, refusal(answer, true), action);
            const QVariantMap found = mapAt(results(answer), QStringLiteral("findUsersForConnections"));
            Users requests;
            Users accepted;
            for (const auto &user : usersFrom(listAt(found, QStringLiteral("mobileUsers")))) {
                // The same user record carries a state for each direction, and the list type picks
                // which one counts. State 2 goes to requests and 1 to accepted; a user in any
                // other state appears in neither group.
                const int state = listType == kFollowersList ? user->userSharing() : user->friendSharing();
                if (state == 2)
                    requests << user;
                else if (state == 1)
                    accepted << user;
            }
            sortByDisplayName(requests);
            sortByDisplayName(accepted);
            // Both groups are present even when empty, with requests at index 0 and accepted at
            // index 1. On failure the outer list is empty, so callers must check the error before
            // indexing it.
            completion({requests, accepted}, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion({}, error, action);
        });
}

void KovaCommunityAPIManager::fetchContactsWithFriendsArray(const Contacts &contacts, ContactsCompletion completion)
{
    const QString action = QStringLiteral("fetch Contacts request");
    QVariantList request;
    // The position in the list serves as the record id. A null contact is still sent, with no
    // emails, because skipping it would shift the ids of all contacts after it.
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        QVariantList emails;
        if (contacts[i]) {
            for (const QString &address : contacts[i]->emails)
                emails << address;
        }
        request << QVariantMap{{QStringLiteral("recordId"), i}, {QStringLiteral("emails"), emails}};
    }
    m_networkHelper->fetchContactsWithFriendsArray(
        request,
        [completion, action, contacts](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion({}, {}, refusal(answer, true), action);
            const QVariantMap info = mapAt(results(answer), QStringLiteral("findUsersByContactInfo"));
            Users matched;
            // Starts with everyone and loses the contacts the answer names. Ids are looked up in
            // the untouched list because removal shifts positions: after A leaves [A, B, C], C is
            // at 1 in the copy, but id 2 still finds it in the original.
            Contacts unmatched = contacts;
            for (const QVariant &entryValue : listAt(info, QStringLiteral("contacts"))) {
                const QVariantMap entry = entryValue.toMap();
                for (const auto &user : usersFrom(listAt(entry, QStringLiteral("mobileUsers")))) {
                    // A member already followed is not offered, yet the contact is still removed
                    // below. Such a contact appears in neither result.
                    if (notYetFollowed(user))
                        matched << user;
                }
                // Only an entry that names a contact by a whole number in
                // range removes one; a missing or unreadable id removes none.
                const auto recordId = CommunityIds::wholeNumber(safeObjectForKey(entry, QStringLiteral("recordId")));
                // The range test must come before at(), which requires a valid index. Removal
                // compares pointers, so a contact object listed twice disappears altogether.
                if (recordId && *recordId >= 0 && *recordId < contacts.size())
                    unmatched.removeAll(contacts.at(*recordId));
            }
            sortByDisplayName(matched);
            // Orders by first name, then by last name when the first names are equal. A null
            // contact counts as having empty names and so sorts to the front. The comparison is
            // case-sensitive: "Zoe" comes before "adam".
            std::stable_sort(unmatched.begin(), unmatched.end(), [](const auto &a, const auto &b) {
                const QString aFirst = a ? a->firstName : QString();
                const QString bFirst = b ? b->firstName : QString();
                if (aFirst != bFirst)
                    return aFirst < bFirst;
                return (a ? a->lastName : QString()) < (b ? b->lastName : QString());
            });
            completion(matched, unmatched, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion({}, {}, error, action);
        });
}

void KovaCommunityAPIManager::fetchFacebookWithToken(const QString &accessToken, UsersCompletion completion)
{
    const QString action = QStringLiteral("fetch Facebook request");
    m_networkHelper->fetchFacebookWithToken(
        accessToken,
        [completion, action](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion({}, refusal(answer, true), action);
            const QVariantMap info = mapAt(results(answer), QStringLiteral("findUsersByFacebookInfo"));
            Users users;
            // Tests for not zero, where the feed and the news ask for more than zero, so a
            // negative count would still have its list read.
            if (ServerValues::int64Value(safeObjectForKey(info, QStringLiteral("numResults"), QStringLiteral("0"))) != 0) {
                for (const auto &user : usersFrom(listAt(info, QStringLiteral("mobileUsers")))) {
                    if (notYetFollowed(user))
                        users << user;
                }
                sortByDisplayName(users);
            }
            completion(users, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion({}, error, action);
        });
}

void KovaCommunityAPIManager::fetchDynamicMessagesCompletion(MessagesCompletion completion)
{
    // The callbacks below call the completion without testing it, so this early return is what
    // keeps them from calling an empty function. It also means that no request is sent.
    if (!completion)
        return;
    const QString action = QStringLiteral("fetch DynamicMessages request");
    m_networkHelper->fetchDynamicMessagesSuccess(
        [completion](const QVariant &answer) {
            // A static file: no success flag to judge.
            const QVariantMap search = mapAt(answer.toMap(), QStringLiteral("Search"));
            completion(ServerValues::stringForKey(search, QStringLiteral("searchPlaceholderMsg"), QStringLiteral("")),
                       ServerValues::stringForKey(search, QStringLiteral("searchGuidanceMsg"), QStringLiteral("")),
                       std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) { completion(QString(), QString(), error, action); });
}

void KovaCommunityAPIManager::fetchContactsWithQuery(const QString &query, UsersCompletion completion)
{
    const QString action = QStringLiteral("fetch ContactsWithQuery request");
    m_networkHelper->fetchQueryWithQuery(
        query,
        [completion, action](const QVariant &answer) {
            if (!completion)
                return;
            if (!Global::isServiceSuccess(answer))
                return completion({}, refusal(answer, true), action);
            // No count is consulted and followed members are kept, unlike in the contact and
            // Facebook matching: a search shows everyone it finds.
            Users users = usersFrom(listAt(results(answer), QStringLiteral("userSearchResults")));
            sortByDisplayName(users);
            completion(users, std::nullopt, QString());
        },
        [completion, action](const platform::Error &error) {
            if (completion)
                completion({}, error, action);
        });
}

void KovaCommunityAPIManager::fetchCommentTotalsCompletion(TotalsCompletion completion)
{
    // The log store may be unavailable, in which case nothing is sent and the completion does not
    // run.
    const auto logs = WorkoutLogDBManager::sharedManager();
    if (!logs)
        return;
    QVariantList guids;
    for (quint32 index = 0; index <= kLastWorkoutIndex; ++index) {
        for (const auto &log : logs->completeWorkoutLogsByWorkoutIndex(index)) {
            if (!log)
                continue;
            if (log->workoutGuid().isEmpty()) {
                // In memory only: the totals of a log the service does not
                // know are none.
                log->setHighFiveTotal(0);
                log->setCommentTotal(0);
            } else {
                // Each guid travels in a small map of its own, not as a bare string in the list.
                guids << QVariantMap{{QStringLiteral("guid"), log->workoutGuid()}};
            }
        }
    }
    if (guids.isEmpty())
        return;
    m_networkHelper->fetchCommentTotalsWithGuidsArray(
        guids,
        [completion](const QVariant &answer) {
            // The totals are applied whatever the success flag says.
            const QVariantMap totals = mapAt(results(answer), QStringLiteral("getCommentHighFiveTotals"));
            // The store is asked for again because the answer arrives later; if it is gone by
            // then, no log is updated but the completion still runs.
            const auto manager = WorkoutLogDBManager::sharedManager();
            for (const QVariant &entryValue : listAt(totals, QStringLiteral("totals"))) {
                const QVariantMap entry = entryValue.toMap();
                const QString guid = entry.value(QStringLiteral("workoutGuid")).toString();
                // Logs are found again by guid, not kept from the request, so one that no longer
                // exists is skipped, as is an entry without a guid.
                const auto log = manager && !guid.isEmpty() ? manager->workoutLogsByWorkoutByUuid(guid) : nullptr;
                if (!log)
                    continue;
                log->setHighFiveTotal(ServerValues::int32Value(entry.value(QStringLiteral("highFiveTotal"))));
                log->setCommentTotal(ServerValues::int32Value(entry.value(QStringLiteral("commentTotal"))));
                // Saves log by log, so the new totals outlive this session, unlike the zeros set
                // before the request.
                manager->saveWorkoutLog(log);
            }
            // Reports no error even when the service refused or no log matched; only a network
            // failure brings one.
            if (completion)
                completion(std::nullopt);
        },
        [completion](const platform::Error &error) {
            if (completion)
                completion(error);
        });
}

bool CommunityUtils::isPostForCurrentLoggedInUser(const std::shared_ptr<FeedPostData> &post)
{
    // A post without an author cannot be matched to anybody, and the author is dereferenced below.
    if (!post || !post->author)
        return false;
    const auto user = LoginManager::sharedInstance().loggedInUser();
    if (!user)
        return false;
    const auto userId = CommunityIds::wholeNumber(user->userId());
    // The optional must be tested before it is dereferenced. An unreadable user id therefore ends
    // as false and is not compared as 0, which is the default id of an author.
    return userId && *userId == post->author->userId;
}
