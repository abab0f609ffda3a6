#pragma once

#include "app/services/account/UserNetworkHelper.h"
#include "app/services/account/UserProfile.h"
#include "app/features/settings/forms/Form.h"
#include "app/features/settings/profile/ProfileCountries.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

// The edit-profile screen's web requests and what the user is told about
// them: loading the profile, saving the edited form, uploading a cropped
// avatar. Each shows the busy overlay and hides it once on every outcome;
// alerts are plain "OK" alerts. The screen owns the controller and is told
// only of successes; a controller that is gone when an answer arrives does
// nothing with it.
class UserProfileController : public std::enable_shared_from_this<UserProfileController>
{
public:
    using ProfileLoaded = std::function<void(const std::shared_ptr<UserProfile> &profile)>;
    using Done = std::function<void()>;
    // The sign-on user's person id (sent as "profileToken"); empty when
    // there is no sign-on user or it has none.
    using PersonIdSource = std::function<QString()>;

    static inline const QSize kAvatarSize{200, 200};

    explicit UserProfileController(std::shared_ptr<UserNetworkHelper> networkHelper = {});

    std::shared_ptr<UserNetworkHelper> networkHelper() const { return m_networkHelper; }
    // By default the person id of LoginManager's sign-on user.
    void setPersonIdSource(PersonIdSource source) { m_personId = std::move(source); }

    // "Loading...": the profile under "results" -> "userProfile" (a missing
    // entry reads as an empty profile) goes to `loaded`. A refusal and a
    // status 500 show "Login issue"; any other failure "Connection Problem".
    void sendRequestForProfileInformation(ProfileLoaded loaded);

    // "Saving...": sends the form's update (UserProfileSave) and, when the
    // service took it, reloads the signed-in user and calls `saved`. Nothing
    // is sent when a check fails (its alert), when there is no person id
    // ("Login issue"), or the service refuses ("Cannot Save" with its
    // message made readable). The caller ends editing first.
    // `refused` hears the id of the field whose check stopped the save.
    void saveUserData(const Form &form, const ProfileCountries &countries, Done saved,
                      std::function<void(const QString &fieldId)> refused = {});

    // The cropped picture as it goes up: exactly 200 × 200.
    static QImage imageWithImage(const QImage &image, QSize size);

    // Offline: "Connection Problem", nothing sent. Otherwise "Uploading
    // image..." and the upload; only an answer whose "success" is true
    // counts: the signed-in user is reloaded and `uploaded` called (the
    // screen closes the crop). A refusal shows the service failure alert, a
    // transport failure the network one; the crop stays for another try. A
    // picture that cannot be encoded is not sent ("Warning").
    void uploadPictureToServer(const QImage &image, Done uploaded);

    // "Warning" with the reason a picked picture cannot be used (the
    // picker's failure, such as no camera or an oversized file).
    static void showPhotoWarning(const QString &reason);

private:
    std::shared_ptr<UserNetworkHelper> m_networkHelper;
    PersonIdSource m_personId;
};
