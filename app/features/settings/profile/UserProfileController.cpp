/*
 * Runs the profile's load, save and avatar upload through one network helper and turns the
 * outcomes into alerts or the caller's callbacks. An answer is judged twice: a transport failure
 * arrives in the error callback, while an answer that did arrive must still pass isServiceSuccess.
 * Both callbacks of a request hide the wait overlay first and then stop if the controller has
 * gone. After a successful save or upload the signed-in user is reloaded before the caller is
 * told.
 */
#include "app/features/settings/profile/UserProfileController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/screenkit/global/WaitView.h"
#include "app/features/settings/profile/UserProfileSave.h"

#include "MovaraTolvernCore/MTUser.h"
#include "platform/network/NetworkErrors.h"

namespace {

const QString kLoginIssue = QStringLiteral("Login issue");
const QString kLoginIssueMessage =
    QStringLiteral("We are having difficulty validating your login credentials. Please login again");
const QString kConnectionProblem = QStringLiteral("Connection Problem");
const QString kConnectionProblemMessage =
    QStringLiteral("We are having problems connecting to our servers.  Please try again later");

QString signOnPersonId()
{
    const auto user = LoginManager::sharedInstance().tolvernUser();
    return user ? user->enterprisePersonUuid() : QString();
}

bool isStatus500(const platform::Error &error)
{
    // The status code is read from the error's userInfo; without that key toInt() yields 0, so the
    // error is treated as a connection problem.
    return error.domain == platform::NetworkErrors::kResponseSerializationErrorDomain
        && error.userInfo.value(QStringLiteral("statusCode")).toInt() == 500;
}

// The empty callback discards the result: a reload that fails raises no alert here, and the save
// or upload before it still counts as done.
void reloadSignedInUser()
{
    LoginManager::sharedInstance().getLoggedInUser([](const std::optional<platform::Error> &) {});
}

} // namespace

// Without a helper from the caller the controller makes its own, so the requests can use
// m_networkHelper without a null check.
UserProfileController::UserProfileController(std::shared_ptr<UserNetworkHelper> networkHelper)
    : m_networkHelper(networkHelper ? std::move(networkHelper) : std::make_shared<UserNetworkHelper>())
    , m_personId(signOnPersonId)
{
}

void UserProfileController::sendRequestForProfileInformation(ProfileLoaded loaded)
{
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    // This needs a shared_ptr to own the controller. On a plain object the weak pointer is expired
    // from the start, and answers would be dropped once the overlay is hidden.
    std::weak_ptr<UserProfileController> weak = weak_from_this();
    m_networkHelper->getUserProfileSuccess(
        [weak, loaded](const QVariant &answer) {
            // Hiding comes before the expiry check, because the overlay must go even when the
            // screen that asked has been closed.
            WaitView::hide();
            if (weak.expired())
                return;
            if (!Global::isServiceSuccess(answer)) {
                GlobalAlerts::alertWithTitle(kLoginIssue, kLoginIssueMessage);
                return;
            }
            const QVariantMap results =
                DictionarySafeRead::safeObjectForKey(answer.toMap(), QStringLiteral("results"), QVariantMap()).toMap();
            const QVariantMap profile =
                DictionarySafeRead::safeObjectForKey(results, QStringLiteral("userProfile"), QVariantMap()).toMap();
            if (loaded)
                loaded(UserProfile::userFromDictionary(profile));
        },
        [weak](const platform::Error &error) {
            WaitView::hide();
            if (weak.expired())
                return;
            if (isStatus500(error))
                GlobalAlerts::alertWithTitle(kLoginIssue, kLoginIssueMessage);
            else
                GlobalAlerts::alertWithTitle(kConnectionProblem, kConnectionProblemMessage);
        });
}

void UserProfileController::saveUserData(const Form &form, const ProfileCountries &countries, Done saved,
                                         std::function<void(const QString &fieldId)> refused)
{
    WaitView::showWithCustomText(QStringLiteral("Saving..."));
    // Without a person id the service could only refuse: nothing is sent.
    const QString personId = m_personId ? m_personId() : QString();
    // A person id source that was set to null ends up here too, since it reads as an empty id.
    if (personId.isEmpty()) {
        WaitView::hide();
        GlobalAlerts::alertWithTitle(kLoginIssue, kLoginIssueMessage);
        return;
    }
    // The result holds either an Alert or the map to send. Returning on the alert is what makes
    // std::get<QVariantMap> below valid.
    const auto update = UserProfileSave::buildProfileUpdate(form, personId, countries);
    if (const auto *alert = std::get_if<UserProfileSave::Alert>(&update)) {
        GlobalAlerts::alertWithTitle(alert->title, alert->message);
        WaitView::hide();
        if (refused)
            refused(alert->fieldId);
        return;
    }
    std::weak_ptr<UserProfileController> weak = weak_from_this();
    m_networkHelper->updateUserProfile(
        std::get<QVariantMap>(update),
        [weak, saved](const QVariant &answer) {
            WaitView::hide();
            if (weak.expired())
                return;
            if (Global::isServiceSuccess(answer)) {
                reloadSignedInUser();
                if (saved)
                    saved();
                return;
            }
            // The service answered but refused, so its own text is shown; a missing errorString
            // reads as an empty string.
            const QVariant errorString = DictionarySafeRead::safeObjectForKey(
                answer.toMap(), QStringLiteral("errorString"), QString());
            GlobalAlerts::alertWithTitle(QStringLiteral("Cannot Save"),
                                   UserProfileSave::readableServiceMessage(errorString.toString()));
        },
        [weak](const platform::Error &) {
            WaitView::hide();
            if (!weak.expired())
                GlobalAlerts::alertWithTitle(kConnectionProblem, kConnectionProblemMessage);
        });
}

QImage UserProfileController::imageWithImage(const QImage &image, QSize size)
{
    if (image.isNull())
        return {};
    // The aspect ratio is ignored, so the result has exactly the requested size: 400 × 300 scaled
    // to 200 × 200 comes out squeezed in width. Callers that want no distortion must pass a square
    // picture.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void UserProfileController::uploadPictureToServer(const QImage &image, Done uploaded)
{
    // The connection and the picture are checked before the overlay is shown, so these early
    // returns have nothing to hide.
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kConnectionProblem,
                               QStringLiteral("Cannot load profile. Please check your internet connection and try again."));
        return;
    }
    if (image.isNull()) {
        showPhotoWarning(QStringLiteral("The picture could not be read."));
        return;
    }
    WaitView::showWithCustomText(QStringLiteral("Uploading image..."));
    std::weak_ptr<UserProfileController> weak = weak_from_this();
    // It captures nothing, so both callbacks can hold a copy that stays usable after this function
    // returns and after the controller has gone. The flag tells a network failure from a refusal
    // by the service.
    const auto failed = [](bool networkFailure) {
        GlobalAlerts::alertAndLogFailureForServiceAction(QStringLiteral("uploading image"), QStringLiteral("FormViewController"),
                                                   networkFailure);
    };
    m_networkHelper->uploadUserAvatar(
        image, nullptr,
        [weak, uploaded, failed](const QVariant &answer) {
            WaitView::hide();
            if (weak.expired())
                return;
            if (!Global::isServiceSuccess(answer)) {
                failed(false);
                return;
            }
            reloadSignedInUser();
            if (uploaded)
                uploaded();
        },
        [weak, failed](const platform::Error &error) {
            WaitView::hide();
            if (weak.expired())
                return;
            // Errors in the helper's own domain carry a description fit for the user and are shown
            // as a photo warning; errors from other domains count as network failures.
            if (error.domain == UserNetworkHelper::kErrorDomain)
                showPhotoWarning(error.description);
            else
                failed(true);
        });
}

void UserProfileController::showPhotoWarning(const QString &reason)
{
    GlobalAlerts::alertWithTitle(QStringLiteral("Warning"), reason);
}
