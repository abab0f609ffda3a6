#pragma once

#include "app/services/community/CommunityRecords.h"
#include "app/services/community/KovaAuthor.h"
#include "app/services/community/KovaWorkoutSummary.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One post of a feed, a member's post list or the post detail. Read with
// the mapper rule of JsonModelReader: the two totals and canIHighFive are
// required, every other field optional; a nested record that does not read
// fails the post.
struct FeedPostData
{
    // The post kinds; the cells compare them ignoring case.
    static inline const QString kEnduranceWorkout = QStringLiteral("ENDURANCEWORKOUT");
    static inline const QString kImageAndLink = QStringLiteral("IMAGEANDLINK");
    static inline const QString kBadge = QStringLiteral("BADGE");
    static inline const QString kWorkoutComplete = QStringLiteral("WORKOUT_COMPLETE");
    static inline const QString kProgramComplete = QStringLiteral("PROGRAM_COMPLETE");

    QVariant postId;         // a number; invalid when the post carries none
    std::shared_ptr<KovaAuthor> author;
    QString message;
    QString postType;
    QString createdDate;     // ISO-8601 text
    qint32 commentTotal = 0;
    qint32 highFiveTotal = 0;
    QList<std::shared_ptr<KovaHighFive>> highFives;
    bool canIHighFive = false;
    QList<std::shared_ptr<KovaComment>> comments;
    std::shared_ptr<KovaWorkoutSummary> workoutSummary;
    std::shared_ptr<KovaImageAndLink> imageAndLink;

    static std::shared_ptr<FeedPostData> fromDictionary(const QVariant &json, platform::Error *error = nullptr);

    // True when the author is the public house account ("GLOBAL", any case).
    bool isUserTypeGlobal() const;
    // Records the signed-in user's high five once the service took it: one
    // more entry and one more in the total. Nothing changes when no user
    // with a numeric id is loaded.
    void addHighFiveFromCurrentUser();

    // Debug text; never shown to the user.
    QString description() const;
};
