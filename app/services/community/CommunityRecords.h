#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>

// The small records of a community answer, read by the JSON mapper rule of
// JsonModelReader: text fields are optional, the id is required. Plain data,
// confined to the thread that made them.

// Someone who gave a post a high five.
struct KovaHighFive
{
    qint64 userId = 0;       // "userId", required
    QString displayName;
    QString pictureUrl;
    QString userType;

    static std::shared_ptr<KovaHighFive> fromDictionary(const QVariant &json, platform::Error *error = nullptr);
    QString description() const;
};

// One comment of a post.
struct KovaComment
{
    QString createdDate;     // ISO-8601 text
    QString displayName;
    QString message;
    QString pictureUrl;
    qint64 userId = 0;       // required
    QString userType;

    static std::shared_ptr<KovaComment> fromDictionary(const QVariant &json, platform::Error *error = nullptr);
    QString description() const;
};

// The picture of an image post and the address it opens.
struct KovaImageAndLink
{
    QString imageUrl;
    QString targetUrl;

    static std::shared_ptr<KovaImageAndLink> fromDictionary(const QVariant &json, platform::Error *error = nullptr);
};

// One item of the community news: who did what ("highFive", "comment") to
// which post or workout.
struct KovaNew
{
    QString displayName;
    QString message;
    QString pictureUrl;
    QString postId;          // a text here, unlike a post's number
    QString type;
    qint64 userId = 0;       // required
    QString workoutGuid;

    static std::shared_ptr<KovaNew> fromDictionary(const QVariant &json, platform::Error *error = nullptr);
};
