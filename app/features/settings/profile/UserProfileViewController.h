#pragma once

#include "app/services/account/UserProfile.h"
#include "app/features/settings/forms/FieldNavigationBar.h" // FormViewController.h needs it whole
#include "app/features/settings/forms/FormViewController.h"
#include "app/features/settings/profile/ProfileCountries.h"

#include <memory>

class UserProfileController;

// "Edit Profile": the signed-in user's account profile as a form of personal
// and contact information. The profile is fetched every time the screen is
// shown and each answer rebuilds the form; the address rows' requirement
// follows what the user enters; Save checks the touched fields, sends only
// those and closes the screen once the service took them. The avatar row
// uses the form screen's photo, crop and upload flow with this screen's
// network helper.
class UserProfileViewController : public FormViewController
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("UserProfileViewController");
    static void registerInStoryboard();

    UserProfileViewController();
    ~UserProfileViewController() override;

    std::shared_ptr<UserProfile> userProfile() const { return m_userProfile; }
    const QStringList &countryDisplayNameList() const { return m_countries.countryDisplayNameList; }
    const QStringList &countryCodeList() const { return m_countries.countryCodeList; }
    // The requests and their alerts (made at load).
    std::shared_ptr<UserProfileController> controller() const { return m_controller; }

    // Builds the form from userProfile, without a continue row.
    void displayAndRefreshProfileForm();
    void sendRequestForProfileInformation();
    void saveUserData();
    // Any address part makes street, city, state, postal code and country
    // required; the labels on screen follow.
    void fulfillAddressFieldsRequirement();
    // Marks the row of a field whose check stopped the save.
    void markFailedField(const QString &fieldId);
    // The navigation bar in the current trainer's header colour, opaque.
    void updateNavBgColor();

    void fieldChanged(const QString &fieldId, const QString &value) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<UserProfile> m_userProfile;
    ProfileCountries m_countries;
    std::shared_ptr<UserProfileController> m_controller;
};
