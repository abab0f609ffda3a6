/*
 * Builds the in-memory person record from either of two sources, a server dictionary or a
 * community profile summary, and compares it with the signed-in user. Dictionary values go through
 * safeObjectForKey and the ServerValues converters, so a missing entry ends as a default. The id
 * stays the QVariant that was handed in and is turned into an integer only for the comparison,
 * which asks LoginManager for the current record on each call.
 */
#include "app/services/account/MobileUser.h"

#include "app/services/account/LoginManager.h"
#include "app/services/account/ServerValues.h"
#include "app/services/account/UserSummary.h"
#include "app/base/foundation/DictionarySafeRead.h"

MobileUser::MobileUser(const QVariantMap &dictionary)
{
    using DictionarySafeRead::safeObjectForKey;
    using ServerValues::stringForKey;

    // Stays invalid when the entry is missing; userIdsArrayFromMobileUsers relies on that to leave
    // the user out.
    m_userId = safeObjectForKey(dictionary, QStringLiteral("userId"));
    m_userType = stringForKey(dictionary, QStringLiteral("userType"), QStringLiteral(""));
    m_firstName = stringForKey(dictionary, QStringLiteral("firstName"), QStringLiteral(""));
    m_lastName = stringForKey(dictionary, QStringLiteral("lastName"), QStringLiteral(""));
    // Read after both names because the fallback below needs them: "Ann" without a last name gives
    // "Ann ". The two-argument arg() fills both places in one pass, so a "%2" inside a first name
    // is left alone.
    m_displayName = stringForKey(dictionary, QStringLiteral("displayName"), QStringLiteral(""));
    // A person who chose no display name is shown by their names; one with
    // no names at all gets a single blank.
    if (m_displayName.isEmpty())
        m_displayName = QStringLiteral("%1 %2").arg(m_firstName, m_lastName);
    m_pictureURLStr = stringForKey(dictionary, QStringLiteral("pictureUrl"), QStringLiteral(""));
    m_userSharing = ServerValues::int32Value(safeObjectForKey(dictionary, QStringLiteral("userSharing"), 0));
    m_friendSharing = ServerValues::int32Value(safeObjectForKey(dictionary, QStringLiteral("friendSharing"), 0));
    // A record without the flag counts as public, the same default as the member's.
    m_isPublic = ServerValues::boolValue(safeObjectForKey(dictionary, QStringLiteral("public"), true));
}

std::shared_ptr<MobileUser> MobileUser::userFromDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<MobileUser>(dictionary);
}

std::shared_ptr<MobileUser> MobileUser::userFromUserSummary(const UserSummary &summary, const QVariant &userId)
{
    // Starts from the member defaults, not the dictionary constructor, so an empty display name in
    // the summary stays empty.
    auto user = std::make_shared<MobileUser>();
    user->setUserId(userId);
    user->setUserType(summary.userType());
    user->setDisplayName(summary.displayName());
    user->setPictureURLStr(summary.pictureURLStr());
    user->setIsPublic(summary.isPublic());
    return user;
}

QVariantList MobileUser::userIdsArrayFromMobileUsers(const QList<std::shared_ptr<MobileUser>> &users)
{
    QVariantList ids;
    for (const auto &user : users) {
        if (user && user->userId().isValid())
            ids << user->userId();
    }
    return ids;
}

bool MobileUser::isEqualToCurrentUser() const
{
    const auto current = LoginManager::sharedInstance().loggedInUser();
    const qint64 currentId = current ? ServerValues::int64Value(current->userId()) : 0;
    return ServerValues::int64Value(m_userId) == currentId;
}

QString MobileUser::description() const
{
    // Joined piece by piece: names may hold "%" signs of their own.
    return QStringLiteral("[displayName: ") + m_displayName + QStringLiteral("\nuserId: ")
        + ServerValues::debugText(m_userId) + QStringLiteral("\nuserType: ") + m_userType
        + QStringLiteral("\npictURL: ") + m_pictureURLStr + QStringLiteral("\nfriendShare: ")
        + QString::number(m_friendSharing) + QStringLiteral("\nuserShare: ") + QString::number(m_userSharing)
        + QStringLiteral("\npublic = ") + QString::number(m_isPublic ? 1 : 0) + QStringLiteral("] ");
}
