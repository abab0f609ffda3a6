#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QImage>

// The user requests of the mobile web API. Each is a POST by path through the
// client base, which adds "appName" and the signed-in user's authorization
// and refreshes the token once on a 401. The success block receives the
// decoded answer whatever its "success" flag says (the caller judges it);
// the failure block receives the network layer's error. Nothing is shown.
class UserNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kGetLoggedInUserPath = QStringLiteral("/fitness/getLoggedInUser");
    static inline const QString kSetProfilePublicPath = QStringLiteral("/fitness/setProfilePublic");
    static inline const QString kGetUserProfilePath = QStringLiteral("/api?action=getUserProfile");
    static inline const QString kUpdateUserProfilePath = QStringLiteral("/api?action=updateUserProfile");
    static inline const QString kUploadUserAvatarPath = QStringLiteral("/fitness/uploadUserAvatar");

    // The signed-in user's record: "results" -> "mobileUser".
    void getLoggedInUserSuccess(SuccessBlock success, FailureBlock failure);
    void setProfilePublic(bool isPublic, SuccessBlock success, FailureBlock failure);
    // The editable profile: "results" -> "userProfile". Sends only "appName".
    void getUserProfileSuccess(SuccessBlock success, FailureBlock failure);
    // Sends the caller's dictionary unchanged (the edit-profile form builds
    // it, "profileToken" included).
    void updateUserProfile(const QVariantMap &profile, SuccessBlock success, FailureBlock failure);
    // A multipart form with "appName", "apiVersion" 3 and the image, encoded
    // as PNG and unchanged otherwise, as the part "profilePhoto"
    // ("photo.png", "image/png"). An image that cannot be encoded fails
    // without sending anything.
    void uploadUserAvatar(const QImage &image, mvnetwork::MVProgressBlock progress, SuccessBlock success,
                          FailureBlock failure);

    static inline const QString kErrorDomain = QStringLiteral("kova.app.user");
    enum ErrorCode { ImageNotEncodable = 1 };
};
