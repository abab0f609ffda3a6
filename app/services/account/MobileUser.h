#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class UserSummary;

// The web service's record of a person: the signed-in user (held by the
// sign-in manager) and every person the community lists. Held in memory
// only, never stored. Reading a server dictionary never fails: a missing or
// null entry takes its default.
class MobileUser
{
public:
    MobileUser() = default;
    // Reads "userId", "userType", "firstName", "lastName", "displayName",
    // "pictureUrl", "userSharing", "friendSharing" and "public".
    explicit MobileUser(const QVariantMap &dictionary);

    static std::shared_ptr<MobileUser> userFromDictionary(const QVariantMap &dictionary);
    // A person opened from a community profile summary: the given id and
    // the summary's userType, displayName, pictureURLStr and isPublic; no
    // first or last name, sharing values 0.
    static std::shared_ptr<MobileUser> userFromUserSummary(const UserSummary &summary, const QVariant &userId);

    // The users' ids in list order. A user without an id is left out: the
    // list has no empty entries.
    static QVariantList userIdsArrayFromMobileUsers(const QList<std::shared_ptr<MobileUser>> &users);

    // True when this id and the signed-in user's id have the same integer
    // value (a numeric text counts as its number). A missing id, or nobody
    // loaded, counts as 0: with nobody loaded a user without id is the
    // current user.
    bool isEqualToCurrentUser() const;

    // Debug text; never shown to the user.
    QString description() const;

    // A number; invalid when the record carries no id.
    QVariant userId() const { return m_userId; }
    void setUserId(const QVariant &userId) { m_userId = userId; }
    QString userType() const { return m_userType; }
    void setUserType(const QString &userType) { m_userType = userType; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &firstName) { m_firstName = firstName; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &lastName) { m_lastName = lastName; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &displayName) { m_displayName = displayName; }
    QString pictureURLStr() const { return m_pictureURLStr; }
    void setPictureURLStr(const QString &pictureURLStr) { m_pictureURLStr = pictureURLStr; }
    // Sharing state: 0 none, 1 following, 2 requested. userSharing is this
    // person towards the signed-in user, friendSharing the other way round.
    qint32 userSharing() const { return m_userSharing; }
    void setUserSharing(qint32 userSharing) { m_userSharing = userSharing; }
    qint32 friendSharing() const { return m_friendSharing; }
    void setFriendSharing(qint32 friendSharing) { m_friendSharing = friendSharing; }
    bool isPublic() const { return m_isPublic; }
    void setIsPublic(bool isPublic) { m_isPublic = isPublic; }

private:
    QVariant m_userId;
    QString m_userType;
    QString m_firstName;
    QString m_lastName;
    QString m_displayName;
    QString m_pictureURLStr;
    qint32 m_userSharing = 0;
    qint32 m_friendSharing = 0;
    bool m_isPublic = true;
};
