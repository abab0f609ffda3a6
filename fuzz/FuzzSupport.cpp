/*
 * Gives the fuzz targets a throwaway home and a record class that goes through keyed archives in
 * both directions. The home is set through environment variables, so it affects only folders
 * looked up afterwards. Records are written key by key and rebuilt by a factory that each
 * unarchiver needs registered before it decodes.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace kova::fuzz {

void useTemporaryAppData()
{
    // The initializer runs on the first call only, so a target can call this for every input and
    // keep one directory.
    static QTemporaryDir *home = [] {
        auto *dir = new QTemporaryDir();   // lives for the whole process
        qputenv("HOME", dir->path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir->path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toUtf8());
        QCoreApplication::setApplicationName("kova-fuzz");
        return dir;
    }();
    (void)home;
}

void FuzzRecord::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeInt(index, "index");
    archiver.encodeBool(flag, "flag");
    archiver.encodeFloat(value, "value");
    archiver.encodeString(text, "text");
    archiver.encodeObject(children, "children");
}

void FuzzRecord::registerWith(platform::KeyedUnarchiver &unarchiver)
{
    unarchiver.registerClass("FuzzRecord", [](platform::KeyedUnarchiver &coder) -> platform::ArchivableObjectPtr {
        // The reads whose results are dropped ask for known keys as other types, and for a date
        // that encode never writes, so mismatched and absent values are exercised too.
        auto record = std::make_shared<FuzzRecord>();
        record->index = coder.decodeInt64("index");
        record->flag = coder.decodeBool("flag");
        record->value = coder.decodeFloat("value");
        record->text = coder.decodeString("text");
        record->children = coder.decodeObjectOfClasses({"NSArray", "FuzzRecord"}, "children");
        (void)coder.decodeInt32("index");
        (void)coder.decodeDouble("value");
        (void)coder.decodeDate("date");
        (void)coder.decodeData("text");
        return record;
    });
}

} // namespace kova::fuzz
