/*
 * Fills in the parameters of the badge requests and passes them with the caller's blocks to the
 * senders of the base class. Posting a picture takes a step more: it is written to a file first,
 * because the upload part is made from a file URL. All posts use the same file name, so each one
 * replaces the picture of the one before.
 */
#include "app/services/badges/BadgeNetworkHelper.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AppFolders.h"

#include <QBuffer>
#include <QDir>
#include <QUrl>

namespace {
const QString kApiVersion = QStringLiteral("apiVersion");
}

void BadgeNetworkHelper::getBadgesForCurrentUserSuccess(SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kGetUserBadgesPath, {}, {{kApiVersion, 3}}, std::move(success), std::move(failure));
}

void BadgeNetworkHelper::getBadgesForFriend(const QString &userId, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kGetUserBadgesPath, {}, {{kApiVersion, 3}, {QStringLiteral("mobileUserId"), userId}},
                          std::move(success), std::move(failure));
}

void BadgeNetworkHelper::syncBadges(const QVariantList &badges, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kSaveUserBadgesPath, {}, {{QStringLiteral("badges"), badges}}, std::move(success),
                          std::move(failure));
}

// Static and working on its own copies, so the report can still run after the helper that asked
// for it is gone.
void BadgeNetworkHelper::failLater(FailureBlock failure, ErrorCode code, const QString &description)
{
    // Reported like a request's failure: later, on the main thread.
    if (!failure)
        return;
    platform::Dispatch::runOnMainThread([failure = std::move(failure), code, description] {
        failure(platform::Error::make(kErrorDomain, code, description));
    });
}

void BadgeNetworkHelper::postBadgeWithImage(const QImage &image, const QString &message, const QString &shareType,
                                            int postType, SuccessBlock success, FailureBlock failure)
{
    // The position in the list is the PostType value, so 1 gives "WORKOUT_COMPLETE". A new kind
    // needs its text at the matching position.
    static const QStringList kPostTypes{QStringLiteral("BADGE"), QStringLiteral("WORKOUT_COMPLETE"),
                                        QStringLiteral("PROGRAM_COMPLETE")};
    // Must come before at(), which requires a valid index. Being ahead of the file step as well,
    // an unknown type leaves the last picture untouched.
    if (postType < 0 || postType >= kPostTypes.size()) {
        failLater(std::move(failure), InvalidPostType, QStringLiteral("Unknown post type."));
        return;
    }
    if (!composeOldBinaryDataWithImage(image)) {
        failLater(std::move(failure), ImageNotWritten, QStringLiteral("The picture could not be saved."));
        return;
    }
    const QVariantMap parameters{
        {QStringLiteral("message"), message},
        {QStringLiteral("shareWith"), shareType.toUpper()},
        {QStringLiteral("post_type"), kPostTypes.at(postType)},
    };
    // Takes the path from the same function the writer used, so both name the same file. An empty
    // path does not get this far, since the writing step has already failed on it.
    const auto part = MultipartFormData::initWithFileURL(QUrl::fromLocalFile(filePathWithImage()), QStringLiteral("file"));
    sendUploadRequestByPath(kCreatePostPath, {}, parameters, {part}, nullptr, std::move(success), std::move(failure));
}

bool BadgeNetworkHelper::composeOldBinaryDataWithImage(const QImage &image)
{
    if (image.isNull())
        return false;
    // Encoded in memory first, so a picture that cannot be encoded does not disturb the file
    // already there.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return false;
    const QString path = filePathWithImage();
    return !path.isEmpty() && platform::FileProtection::writeFile(path, png);
}

QString BadgeNetworkHelper::filePathWithImage()
{
    const QString documents = platform::AppFolders::documents();
    // Without a documents folder the answer is empty, not a bare file name, which would point into
    // the current working directory.
    return documents.isEmpty() ? QString() : QDir(documents).filePath(kPostImageFileName);
}
