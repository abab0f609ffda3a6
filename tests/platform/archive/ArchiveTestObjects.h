/*
 * Gives the archive tests one record type that can be written and read back. encode() stores each
 * field under a key, and the decoder set up by registerWith() reads the same keys into a new
 * object, so a key changed on one side must change on the other. Children and self are objects of
 * the same type, which lets tests build trees, shared instances and cycles.
 */
#pragma once

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QList>

// A small class family in the shape of the app's archived records: scalar
// fields, a string, a date and an array of child objects.
struct TestLog : platform::ArchivableObject
{
    qint64 index = 0;
    bool uploaded = false;
    float distance = 0;
    QString message;
    QDateTime date;
    QList<std::shared_ptr<TestLog>> children;
    std::shared_ptr<TestLog> self;   // set only to build a cycle

    // The object's own class comes first, then its ancestors. TestBase is only a name in the
    // archive and has no C++ type here.
    QStringList archiveClassNames() const override { return {"TestLog", "TestBase", "NSObject"}; }

    void encode(platform::KeyedArchiver &archiver) const override
    {
        archiver.encodeInt(index, "index");
        archiver.encodeBool(uploaded, "uploaded");
        archiver.encodeFloat(distance, "distance");
        archiver.encodeString(message, "message");
        archiver.encodeDate(date, "date");
        QVariantList list;
        for (const auto &child : children)
            list.append(QVariant::fromValue(platform::ArchivableObjectPtr(child)));
        archiver.encodeObject(QVariant(list), "children");
        if (self)
            archiver.encodeObject(self, "self");
    }

    static void registerWith(platform::KeyedUnarchiver &unarchiver)
    {
        unarchiver.registerClass("TestLog", [](platform::KeyedUnarchiver &coder) -> platform::ArchivableObjectPtr {
            auto log = std::make_shared<TestLog>();
            log->index = coder.decodeInt64("index");
            log->uploaded = coder.decodeBool("uploaded");
            log->distance = coder.decodeFloat("distance");
            log->message = coder.decodeString("message");
            log->date = coder.decodeDate("date").value_or(QDateTime());
            const QVariant list = coder.decodeObjectOfClasses({"NSArray", "TestLog"}, "children");
            // A refused or missing list arrives as an invalid QVariant, and toList() turns that
            // into an empty list, so the rest of the object still decodes.
            for (const QVariant &item : list.toList()) {
                if (auto child = std::dynamic_pointer_cast<TestLog>(item.value<platform::ArchivableObjectPtr>()))
                    log->children.append(child);
            }
            // encode() writes this key only when self is set.
            if (coder.containsValueForKey("self"))
                log->self = coder.decodeObjectOfClass<TestLog>("TestLog", "self");
            return log;
        });
    }
};
