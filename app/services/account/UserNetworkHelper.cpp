/*
 * Gives each user operation its path and parameters and leaves the sending to NetworkHelperBase.
 * The avatar upload does more: it encodes the picture first and, if that fails, answers through
 * the failure block itself without sending anything.
 */
#include "app/services/account/UserNetworkHelper.h"

#include "app/services/network/MultipartFormData.h"

#include "platform/dispatch/Dispatch.h"

#include <QBuffer>

namespace {

const QString kApiVersion = QStringLiteral("apiVersion");

QByteArray pngData(const QImage &image)
{
    // Declared before the buffer that writes into it, so it outlives the buffer's pointer to it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A null image, a buffer that does not open and a failed encoding all give an empty array, the
    // one sign of failure uploadUserAvatar() tests for.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

void UserNetworkHelper::getLoggedInUserSuccess(SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kGetLoggedInUserPath, {}, {{kApiVersion, 3}}, std::move(success), std::move(failure));
}

void UserNetworkHelper::setProfilePublic(bool isPublic, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kSetProfilePublicPath, {}, {{QStringLiteral("isPublic"), isPublic}, {kApiVersion, 3}},
                          std::move(success), std::move(failure));
}

void UserNetworkHelper::getUserProfileSuccess(SuccessBlock success, FailureBlock failure)
{
    // Unlike the "/fitness/" requests, the two "/api?action=" requests add no apiVersion here.
    sendPostRequestByPath(kGetUserProfilePath, {}, {}, std::move(success), std::move(failure));
}

void UserNetworkHelper::updateUserProfile(const QVariantMap &profile, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kUpdateUserProfilePath, {}, profile, std::move(success), std::move(failure));
}

void UserNetworkHelper::uploadUserAvatar(const QImage &image, mvnetwork::MVProgressBlock progress,
                                         SuccessBlock success, FailureBlock failure)
{
    const QByteArray png = pngData(image);
    if (png.isEmpty()) {
        // Reported like a request's failure: later, on the main thread.
        if (failure) {
            // The block is moved into the task because the parameter is gone once this call
            // returns; success and progress are not called on this path.
            platform::Dispatch::runOnMainThread([failure = std::move(failure)] {
                failure(platform::Error::make(kErrorDomain, ImageNotEncodable,
                                              QStringLiteral("The picture could not be encoded.")));
            });
        }
        return;
    }
    const auto part = MultipartFormData::initWithData(png, QStringLiteral("profilePhoto"), QStringLiteral("photo.png"),
                                                      QStringLiteral("image/png"));
    sendUploadRequestByPath(kUploadUserAvatarPath, {}, {{kApiVersion, 3}}, {part}, std::move(progress),
                            std::move(success), std::move(failure));
}
