/*
 * Builds an author either from decoded JSON, which can fail, or by copying the four identity
 * fields of a high five or a comment, which cannot. The JSON path alone validates anything,
 * through the reader's kept first failure.
 */
#include "app/services/community/KovaAuthor.h"

#include "app/services/community/CommunityRecords.h"
#include "app/services/community/JsonModelReader.h"

std::shared_ptr<KovaAuthor> KovaAuthor::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader reader(json, "KovaAuthor");
    auto record = std::make_shared<KovaAuthor>();
    record->displayName = reader.optionalString(QStringLiteral("displayName"));
    record->pictureUrl = reader.optionalString(QStringLiteral("pictureUrl"));
    // The one required field: without a convertible id, finish returns nullptr whatever the texts
    // held. No check is needed between reads, because the reader skips the rest after a failure.
    record->userId = reader.requiredInt64(QStringLiteral("mobilePersonId"));
    record->userType = reader.optionalString(QStringLiteral("userType"));
    return reader.finish(record, error);
}

std::shared_ptr<KovaAuthor> KovaAuthor::authorWithHighFive(const KovaHighFive &highFive)
{
    auto author = std::make_shared<KovaAuthor>();
    author->userId = highFive.userId;
    author->userType = highFive.userType;
    author->displayName = highFive.displayName;
    author->pictureUrl = highFive.pictureUrl;
    return author;
}

std::shared_ptr<KovaAuthor> KovaAuthor::authorWithComment(const KovaComment &comment)
{
    auto author = std::make_shared<KovaAuthor>();
    author->userId = comment.userId;
    author->userType = comment.userType;
    author->displayName = comment.displayName;
    author->pictureUrl = comment.pictureUrl;
    return author;
}
