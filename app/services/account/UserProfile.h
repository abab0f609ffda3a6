#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The account's editable profile as the service sends it ("userProfile" of
// the profile request), shown by the edit-profile form. Never stored.
// Values are kept as sent; only the date of birth is converted.
class UserProfile
{
public:
    UserProfile() = default;
    // A missing or null entry reads as the empty string; "interests" is not
    // read. The date of birth is text like "Jan 05, 1980" (a one-digit day,
    // as the edit form writes it, is read too) in the device's time zone;
    // empty or unreadable text gives no date.
    explicit UserProfile(const QVariantMap &dictionary);

    static std::shared_ptr<UserProfile> userFromDictionary(const QVariantMap &dictionary);

    // The pattern of "dateOfBirth" in answers.
    static inline const QString kDateOfBirthFormat = QStringLiteral("MMM dd, yyyy");
    // The pattern of "dateOfBirth" in a profile update (locale en_US_POSIX).
    static inline const QString kDateOfBirthUpdateFormat = QStringLiteral("MMM d, yyyy");

    // Debug text; never shown to the user.
    QString description() const;

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &value) { m_firstName = value; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &value) { m_lastName = value; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &value) { m_displayName = value; }
    // From "avatarUrl".
    QString pictureURLStr() const { return m_pictureURLStr; }
    void setPictureURLStr(const QString &value) { m_pictureURLStr = value; }
    QString email() const { return m_email; }
    void setEmail(const QString &value) { m_email = value; }
    // Invalid when the profile has none.
    QDateTime dateOfBirth() const { return m_dateOfBirth; }
    void setDateOfBirth(const QDateTime &value) { m_dateOfBirth = value; }
    QString gender() const { return m_gender; }
    void setGender(const QString &value) { m_gender = value; }
    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString &value) { m_phoneNumber = value; }
    QString phoneNumberExt() const { return m_phoneNumberExt; }
    void setPhoneNumberExt(const QString &value) { m_phoneNumberExt = value; }
    QString addressLine1() const { return m_addressLine1; }
    void setAddressLine1(const QString &value) { m_addressLine1 = value; }
    QString addressLine2() const { return m_addressLine2; }
    void setAddressLine2(const QString &value) { m_addressLine2 = value; }
    QString city() const { return m_city; }
    void setCity(const QString &value) { m_city = value; }
    // From "stateProvince".
    QString state() const { return m_state; }
    void setState(const QString &value) { m_state = value; }
    QString postalCode() const { return m_postalCode; }
    void setPostalCode(const QString &value) { m_postalCode = value; }
    QString country() const { return m_country; }
    void setCountry(const QString &value) { m_country = value; }
    // A list; invalid until the form sets one.
    QVariant interests() const { return m_interests; }
    void setInterests(const QVariant &value) { m_interests = value; }

private:
    QString m_firstName;
    QString m_lastName;
    QString m_displayName;
    QString m_pictureURLStr;
    QString m_email;
    QDateTime m_dateOfBirth;
    QString m_gender;
    QString m_phoneNumber;
    QString m_phoneNumberExt;
    QString m_addressLine1;
    QString m_addressLine2;
    QString m_city;
    QString m_state;
    QString m_postalCode;
    QString m_country;
    QVariant m_interests;
};
