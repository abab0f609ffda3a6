/*
 * Builds the small community records from decoded JSON dictionaries. Each factory wraps the value
 * in a reader, fills a fresh record field by field without checking in between, and lets the
 * reader's finish step decide the outcome. This works because the reader remembers its first
 * failure and gives back default values from then on. A new field therefore needs just one more
 * read before finish.
 */
#include "app/services/community/CommunityRecords.h"

#include "app/services/community/JsonModelReader.h"

std::shared_ptr<KovaHighFive> KovaHighFive::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "KovaHighFive");
    auto record = std::make_shared<KovaHighFive>();
    // A missing or null id is a failure and not an id of 0. The text "42" is accepted and read as
    // 42.
    record->userId = reader.requiredInt64(QStringLiteral("userId"));
    record->displayName = reader.optionalString(QStringLiteral("displayName"));
    record->pictureUrl = reader.optionalString(QStringLiteral("pictureUrl"));
    record->userType = reader.optionalString(QStringLiteral("userType"));
    return reader.finish(record, error);
}

QString KovaHighFive::description() const
{
    // Joined piece by piece: names may hold "%" signs of their own.
    return QStringLiteral("[userId: ") + QString::number(userId) + QStringLiteral("\npictureUrl: ")
        + pictureUrl + QStringLiteral("\ndisplayName: ") + displayName + QStringLiteral("] ");
}

std::shared_ptr<KovaComment> KovaComment::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "KovaComment");
    auto record = std::make_shared<KovaComment>();
    // The date stays the text that was sent; its format is not checked here, so a malformed one
    // does not fail the comment.
    record->createdDate = reader.optionalString(QStringLiteral("createdDate"));
    record->displayName = reader.optionalString(QStringLiteral("displayName"));
    record->message = reader.optionalString(QStringLiteral("message"));
    record->pictureUrl = reader.optionalString(QStringLiteral("pictureUrl"));
    // The order of reads decides which error is reported: if "message" holds a dictionary and
    // "userId" is missing as well, the error names "message".
    record->userId = reader.requiredInt64(QStringLiteral("userId"));
    record->userType = reader.optionalString(QStringLiteral("userType"));
    return reader.finish(record, error);
}

QString KovaComment::description() const
{
    return QStringLiteral("[userId: ") + QString::number(userId) + QStringLiteral("\nuserType: ") + userType
        + QStringLiteral("\npictureUrl: ") + pictureUrl + QStringLiteral("\ndisplayName: ") + displayName
        + QStringLiteral("\nmessage: ") + message + QStringLiteral("\ncreatedDate: ") + createdDate
        + QStringLiteral("] ");
}

std::shared_ptr<KovaImageAndLink> KovaImageAndLink::fromDictionary(const QVariant &json, platform::Error *error)
{
    // With both fields optional, an empty dictionary still reads as a record with two null texts,
    // whereas a list or a plain text fails.
    JsonModelReader reader(json, "KovaImageAndLink");
    auto record = std::make_shared<KovaImageAndLink>();
    record->imageUrl = reader.optionalString(QStringLiteral("imageUrl"));
    record->targetUrl = reader.optionalString(QStringLiteral("targetUrl"));
    return reader.finish(record, error);
}

std::shared_ptr<KovaNew> KovaNew::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "KovaNew");
    auto record = std::make_shared<KovaNew>();
    record->displayName = reader.optionalString(QStringLiteral("displayName"));
    record->message = reader.optionalString(QStringLiteral("message"));
    record->pictureUrl = reader.optionalString(QStringLiteral("pictureUrl"));
    // A number is accepted too and turned into text, so 15 is stored as "15".
    record->postId = reader.optionalString(QStringLiteral("postId"));
    // Kept as sent: an unknown kind does not fail the record, so code that uses it has to cope
    // with other values.
    record->type = reader.optionalString(QStringLiteral("type"));
    record->userId = reader.requiredInt64(QStringLiteral("userId"));
    record->workoutGuid = reader.optionalString(QStringLiteral("workoutGuid"));
    return reader.finish(record, error);
}
