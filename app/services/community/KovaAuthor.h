#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>

struct KovaComment;
struct KovaHighFive;

// Who wrote a post, or whose profile a name in a community text opens.
struct KovaAuthor
{
    QString displayName;
    QString pictureUrl;      // the avatar's address
    qint64 userId = 0;       // required; read from "mobilePersonId"
    QString userType;        // "GLOBAL" marks the public house account

    static std::shared_ptr<KovaAuthor> fromDictionary(const QVariant &json, platform::Error *error = nullptr);
    static std::shared_ptr<KovaAuthor> authorWithHighFive(const KovaHighFive &highFive);
    static std::shared_ptr<KovaAuthor> authorWithComment(const KovaComment &comment);
};
