#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// A member's profile summary as the service answers it. Read by hand: every
// missing or null entry takes its default, so reading never fails.
class UserSummary
{
public:
    UserSummary() = default;
    explicit UserSummary(const QVariantMap &dictionary);
    static std::shared_ptr<UserSummary> userSummaryFromDictionary(const QVariantMap &dictionary);

    // True when userType is "GLOBAL" (any case): the public house account.
    bool isUserTypeGlobal() const;
    // Debug text; never shown to the user.
    QString description() const;

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &value) { m_displayName = value; }
    QString pictureURLStr() const { return m_pictureURLStr; }
    void setPictureURLStr(const QString &value) { m_pictureURLStr = value; }
    qint32 totalPosts() const { return m_totalPosts; }
    void setTotalPosts(qint32 value) { m_totalPosts = value; }
    qint32 totalFollowers() const { return m_totalFollowers; }
    void setTotalFollowers(qint32 value) { m_totalFollowers = value; }
    qint32 totalFollowing() const { return m_totalFollowing; }
    void setTotalFollowing(qint32 value) { m_totalFollowing = value; }
    // Sharing state: 0 none, 1 following, 2 requested. userSharing is this
    // member towards the signed-in user, friendSharing the other way round.
    qint32 userSharing() const { return m_userSharing; }
    void setUserSharing(qint32 value) { m_userSharing = value; }
    qint32 friendSharing() const { return m_friendSharing; }
    void setFriendSharing(qint32 value) { m_friendSharing = value; }
    bool isPublic() const { return m_isPublic; }
    void setIsPublic(bool value) { m_isPublic = value; }
    QString userType() const { return m_userType; }
    void setUserType(const QString &value) { m_userType = value; }

private:
    QString m_displayName;
    QString m_pictureURLStr;
    qint32 m_totalPosts = 0;
    qint32 m_totalFollowers = 0;
    qint32 m_totalFollowing = 0;
    qint32 m_userSharing = 0;
    qint32 m_friendSharing = 0;
    bool m_isPublic = true;
    QString m_userType;
};
