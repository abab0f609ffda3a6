#pragma once

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QByteArray>

namespace kova::fuzz {

// Points the app's data folders at a fresh temporary directory, once per
// process, so file-based readers never touch the user's files.
void useTemporaryAppData();

// A record class in the shape of the app's archived logs, used to exercise
// the decoder's path through custom classes.
struct FuzzRecord : platform::ArchivableObject
{
    qint64 index = 0;
    bool flag = false;
    float value = 0;
    QString text;
    QVariant children;   // an NSArray of FuzzRecord

    QStringList archiveClassNames() const override { return {"FuzzRecord", "NSObject"}; }
    void encode(platform::KeyedArchiver &archiver) const override;
    static void registerWith(platform::KeyedUnarchiver &unarchiver);
};

} // namespace kova::fuzz
