/*
 * Reads one post with its nested records from a decoded answer, and updates it locally after the
 * signed-in user's high five. Nested records may be absent, so their pointers are tested before
 * use. The local update goes through the same parser as a high five from the service, so both obey
 * the same rule for the user id.
 */
#include "app/services/community/FeedPostData.h"

#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/account/ServerValues.h"
#include "app/services/community/JsonModelReader.h"

std::shared_ptr<FeedPostData> FeedPostData::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "FeedPostData");
    auto post = std::make_shared<FeedPostData>();
    // The text "15" becomes the number 15. Without a usable key the QVariant stays invalid and the
    // post still reads.
    post->postId = reader.optionalNumber(QStringLiteral("postId"));
    post->author = reader.optionalRecord<KovaAuthor>(QStringLiteral("author"));
    post->message = reader.optionalString(QStringLiteral("message"));
    post->postType = reader.optionalString(QStringLiteral("postType"));
    post->createdDate = reader.optionalString(QStringLiteral("createdDate"));
    // The totals are read on their own and not counted from the lists, so the two need not agree.
    post->commentTotal = reader.requiredInt32(QStringLiteral("commentTotal"));
    post->highFiveTotal = reader.requiredInt32(QStringLiteral("highFiveTotal"));
    post->highFives = reader.optionalList<KovaHighFive>(QStringLiteral("highFives"));
    post->canIHighFive = reader.requiredBool(QStringLiteral("canIHighFive"));
    post->comments = reader.optionalList<KovaComment>(QStringLiteral("comments"));
    post->workoutSummary = reader.optionalRecord<KovaWorkoutSummary>(QStringLiteral("workoutSummary"));
    post->imageAndLink = reader.optionalRecord<KovaImageAndLink>(QStringLiteral("imageAndLink"));
    return reader.finish(post, error);
}

bool FeedPostData::isUserTypeGlobal() const
{
    // A post without an author, or with a null user type, gives false.
    return author && author->userType.compare(QStringLiteral("GLOBAL"), Qt::CaseInsensitive) == 0;
}

void FeedPostData::addHighFiveFromCurrentUser()
{
    QVariantMap dictionary;
    if (const auto user = LoginManager::sharedInstance().loggedInUser()) {
        if (!user->displayName().isNull())
            dictionary.insert(QStringLiteral("displayName"), user->displayName());
        // Without an id the key is left out, and the parser below then rejects the dictionary for
        // its missing "userId". With no user loaded the dictionary is empty and ends the same way.
        if (user->userId().isValid())
            dictionary.insert(QStringLiteral("userId"), user->userId());
    }
    const auto highFive = KovaHighFive::fromDictionary(dictionary);
    if (!highFive)
        return;
    // List and total grow together: 3 entries and a total of 12 become 4 and 13. No search is made
    // for an earlier entry of the same user, so call this once for each accepted high five.
    highFives.append(highFive);
    ++highFiveTotal;
}

QString FeedPostData::description() const
{
    // Only null texts print as "(null)"; an empty one prints as nothing, so the two can be told
    // apart.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("(null)") : value; };
    return QStringLiteral("[postId: ") + ServerValues::debugText(postId) + QStringLiteral("\npostType: ")
        + text(postType) + QStringLiteral("\nauthorName: ") + text(author ? author->displayName : QString())
        + QStringLiteral("\nuserId: ") + (author ? QString::number(author->userId) : QStringLiteral("(null)"))
        + QStringLiteral("\npictURL: ") + text(author ? author->pictureUrl : QString())
        + QStringLiteral("\ncommentTotal: ") + QString::number(commentTotal) + QStringLiteral("\nhighFiveTotal: ")
        + QString::number(highFiveTotal) + QStringLiteral("\ncanIHighFive: ") + QString::number(canIHighFive ? 1 : 0)
        + QStringLiteral("\nimageUrl:") + text(imageAndLink ? imageAndLink->imageUrl : QString())
        + QStringLiteral("\ntargetUrl:") + text(imageAndLink ? imageAndLink->targetUrl : QString())
        + QStringLiteral("] ");
}
