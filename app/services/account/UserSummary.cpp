/*
 * Builds a member summary from the service's key/value answer, tests its user type and prints it
 * as debug text. The constructor does all the reading: each entry is looked up by its key with a
 * default beside it, and counts and flags are then converted to plain values. The factory only
 * wraps that constructor in a shared pointer.
 */
#include "app/services/account/UserSummary.h"

#include "app/services/account/ServerValues.h"
#include "app/base/foundation/DictionarySafeRead.h"

UserSummary::UserSummary(const QVariantMap &dictionary)
{
    using DictionarySafeRead::safeObjectForKey;
    using ServerValues::int32Value;
    using ServerValues::stringForKey;
    // The fallback is text and goes through int32Value like a delivered entry, so one conversion
    // serves both cases.
    const QString zero = QStringLiteral("0");

    m_displayName = stringForKey(dictionary, QStringLiteral("displayName"), QStringLiteral(""));
    m_pictureURLStr = stringForKey(dictionary, QStringLiteral("pictureUrl"), QStringLiteral(""));
    m_totalPosts = int32Value(safeObjectForKey(dictionary, QStringLiteral("totalPosts"), zero));
    m_totalFollowers = int32Value(safeObjectForKey(dictionary, QStringLiteral("totalFollowers"), zero));
    m_totalFollowing = int32Value(safeObjectForKey(dictionary, QStringLiteral("totalFollowing"), zero));
    m_userSharing = int32Value(safeObjectForKey(dictionary, QStringLiteral("userSharing"), zero));
    m_friendSharing = int32Value(safeObjectForKey(dictionary, QStringLiteral("friendSharing"), zero));
    // Without a "public" entry the member counts as public, which matches the default of
    // m_isPublic in an empty summary.
    m_isPublic = ServerValues::boolValue(safeObjectForKey(dictionary, QStringLiteral("public"), true));
    m_userType = stringForKey(dictionary, QStringLiteral("userType"), QStringLiteral(""));
}

std::shared_ptr<UserSummary> UserSummary::userSummaryFromDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<UserSummary>(dictionary);
}

bool UserSummary::isUserTypeGlobal() const
{
    // "global" and "Global" match too; the empty text of a missing userType does not.
    return m_userType.compare(QStringLiteral("GLOBAL"), Qt::CaseInsensitive) == 0;
}

QString UserSummary::description() const
{
    return QStringLiteral("[displayName: ") + m_displayName + QStringLiteral("\npicture: ") + m_pictureURLStr
        + QStringLiteral("\ntotalPosts: ") + QString::number(m_totalPosts) + QStringLiteral("\ntotalFollowers: ")
        + QString::number(m_totalFollowers) + QStringLiteral("\ntotalFollowing: ") + QString::number(m_totalFollowing)
        + QStringLiteral("\nuserSharing: ") + QString::number(m_userSharing) + QStringLiteral("\nfriendSharing: ")
        + QString::number(m_friendSharing) + QStringLiteral("\nisPublic: ") + QString::number(m_isPublic ? 1 : 0)
        + QStringLiteral("\nuserType: ") + m_userType + QStringLiteral("] ");
}
