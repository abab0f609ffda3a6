#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QImage>

// The badge calls of the mobile web API and the community post of a badge
// or workout picture. POSTs by path through the client base ("appName", the
// signed-in user's authorization, one token refresh on a 401). The success
// block receives the decoded answer whatever its "success" flag says; the
// failure block the network layer's error. Made fresh for each call.
class BadgeNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kGetUserBadgesPath = QStringLiteral("/rest/fitness/getUserBadges");
    static inline const QString kSaveUserBadgesPath = QStringLiteral("/rest/fitness/saveUserBadges");
    static inline const QString kCreatePostPath = QStringLiteral("/rest/fitness/createPost");
    static inline const QString kPostImageFileName = QStringLiteral("post_badge_preview.png");

    static inline const QString kErrorDomain = QStringLiteral("kova.app.badge");
    enum ErrorCode { InvalidPostType = 1, ImageNotWritten = 2, UploadRefused = 3 };

    // The post kinds of postBadgeWithImage().
    enum PostType { PostTypeBadge = 0, PostTypeWorkoutComplete = 1, PostTypeProgramComplete = 2 };

    // "results" -> "badges" of the signed-in user, with "apiVersion" 3.
    void getBadgesForCurrentUserSuccess(SuccessBlock success, FailureBlock failure);
    // The same for another user ("mobileUserId").
    void getBadgesForFriend(const QString &userId, SuccessBlock success, FailureBlock failure);
    // Uploads badge dictionaries ("badges").
    void syncBadges(const QVariantList &badges, SuccessBlock success, FailureBlock failure);
    // A multipart post: "message", "shareWith" (the audience in upper case),
    // "post_type" ("BADGE", "WORKOUT_COMPLETE", "PROGRAM_COMPLETE") and the
    // picture as PNG in the part "file". A post type outside 0..2, or a
    // picture that cannot be written to its file, fails without a request.
    void postBadgeWithImage(const QImage &image, const QString &message, const QString &shareType, int postType,
                            SuccessBlock success, FailureBlock failure);

    // Writes the picture as PNG to filePathWithImage() (owner-only, replacing
    // the last one); false when it cannot be encoded or written.
    static bool composeOldBinaryDataWithImage(const QImage &image);
    // "post_badge_preview.png" in the documents folder.
    static QString filePathWithImage();

private:
    static void failLater(FailureBlock failure, ErrorCode code, const QString &description);
};
