/*
 * Writes values with KeyedArchiver and checks them from two sides: read back through
 * KeyedUnarchiver, and as the raw property list, where the object table, the references and the
 * class entries are visible. The raw view shows what a round trip cannot, such as equal strings or
 * classes being stored once. The last test covers input the archiver must refuse instead of
 * writing an archive that could not be read.
 */
#include "ArchiveTestObjects.h"

#include "platform/codec/PropertyList.h"

#include <QSize>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The classes a decode may produce. It covers nested values too, so the dictionary below needs the
// classes of its members listed here as well.
const QSet<QString> kPlainValues{"NSString", "NSNumber", "NSDate", "NSData", "NSArray", "NSDictionary"};

// Parses the bytes without the unarchiver, so the layout is judged independently of the reader.
// Unparsable bytes give an empty map.
QVariantMap rawArchive(const QByteArray &bytes)
{
    return PropertyList::parse(bytes).value_or(QVariant()).toMap();
}

TEST(KeyedArchiveRoundTrip, PlainValuesComeBackAsWritten)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'600'000'000'123, Qt::UTC);
    // NSDate counts seconds from the start of 2001, which is 978307200 in Unix time. This date is
    // 900000000.5, so it is stored as -78307199.5 and tests a negative value with a fraction.
    const QDateTime before2001 = QDateTime::fromMSecsSinceEpoch(900'000'000'500, Qt::UTC);
    const QVariantMap nested{{"list", QVariantList{1, "two", 3.5, true}}, {"when", date}};

    KeyedArchiver archiver;
    archiver.encodeString("hello", "text");
    archiver.encodeString("", "empty");
    archiver.encodeInt(-42, "int");
    archiver.encodeInt(std::numeric_limits<qint64>::max(), "big");
    archiver.encodeBool(true, "flag");
    archiver.encodeDouble(2.5, "double");
    archiver.encodeFloat(1.25f, "float");
    archiver.encodeDate(date, "date");
    archiver.encodeDate(before2001, "old");
    // The length is given because the first byte is zero and would otherwise end the data.
    archiver.encodeData(QByteArray("\x00\x01\xff", 3), "data");
    archiver.encodeObject(nested, "dict");
    archiver.encodeObject(QVariant(), "nil");
    const auto bytes = archiver.finishEncoding();
    ASSERT_TRUE(bytes);

    KeyedUnarchiver reader(*bytes);
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.decodeString("text"), "hello");
    EXPECT_TRUE(reader.containsValueForKey("empty"));
    EXPECT_EQ(reader.decodeString("empty"), "");
    EXPECT_EQ(reader.decodeInt64("int"), -42);
    EXPECT_EQ(reader.decodeInt32("int"), -42);
    EXPECT_EQ(reader.decodeInt64("big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reader.decodeInt32("big"), 0) << "out of 32-bit range reads as missing";
    EXPECT_TRUE(reader.decodeBool("flag"));
    EXPECT_EQ(reader.decodeDouble("double"), 2.5);
    EXPECT_EQ(reader.decodeFloat("float"), 1.25f);
    EXPECT_EQ(reader.decodeDate("date"), date);
    EXPECT_EQ(reader.decodeDate("old"), before2001);
    EXPECT_EQ(reader.decodeData("data"), QByteArray("\x00\x01\xff", 3));
    // The list was written with an int 1, but integers come back as 64-bit, hence the qint64 in
    // the expected value.
    EXPECT_EQ(reader.decodeObjectOfClasses(kPlainValues, "dict"), QVariant(QVariantMap{
        {"list", QVariantList{qint64(1), "two", 3.5, true}}, {"when", date}}));
    // A nil that was written keeps its key and decodes to an invalid value, whereas a key never
    // written is not there at all.
    EXPECT_TRUE(reader.containsValueForKey("nil"));
    EXPECT_FALSE(reader.decodeObjectOfClasses(kPlainValues, "nil").isValid());
    EXPECT_FALSE(reader.containsValueForKey("absent"));
    // The out-of-range 32-bit read above must not leave an error behind either.
    EXPECT_FALSE(reader.error()) << reader.error()->description.toStdString();
}

TEST(KeyedArchiveRoundTrip, WritesTheKeyedArchiverLayout)
{
    const auto bytes = KeyedArchiver::archivedData(QVariantList{"a", "a"}, "root");
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(bytes->startsWith("bplist00"));
    const QVariantMap archive = rawArchive(*bytes);
    EXPECT_EQ(archive.value("$archiver"), "NSKeyedArchiver");
    EXPECT_EQ(archive.value("$version"), qint64(100000));
    const QVariantList objects = archive.value("$objects").toList();
    ASSERT_FALSE(objects.isEmpty());
    EXPECT_EQ(objects.first(), "$null");

    // $top does not hold the value but a UID, an index into $objects. The array found there names
    // its class by another UID in the same way.
    const auto rootUid = archive.value("$top").toMap().value("root").value<PlistUid>().value;
    ASSERT_LT(rootUid, quint64(objects.size()));
    const QVariantMap array = objects.at(qsizetype(rootUid)).toMap();
    const QVariantList members = array.value("NS.objects").toList();
    ASSERT_EQ(members.size(), 2);
    // The members are UIDs, so being equal means that both point to the same table entry.
    EXPECT_EQ(members[0], members[1]) << "equal strings are stored once";
    const QVariantMap cls = objects.at(qsizetype(array.value("$class").value<PlistUid>().value)).toMap();
    EXPECT_EQ(cls.value("$classname"), "NSArray");
    EXPECT_EQ(cls.value("$classes").toStringList(), QStringList({"NSArray", "NSObject"}));
}

TEST(KeyedArchiveRoundTrip, CustomObjectsWithChildrenAndSharedInstances)
{
    auto shared = std::make_shared<TestLog>();
    shared->index = 7;
    shared->message = "shared";
    auto root = std::make_shared<TestLog>();
    root->index = 27;
    root->uploaded = true;
    root->distance = 3.1f;
    root->message = "run";
    root->date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // The same instance twice. Meeting it again after its first visit has ended is sharing, not a
    // cycle, so both writing and reading must accept it.
    root->children = {shared, shared};

    const auto bytes = KeyedArchiver::archivedData(QVariant::fromValue(ArchivableObjectPtr(root)), "UserData");
    ASSERT_TRUE(bytes);
    const QVariantList objects = rawArchive(*bytes).value("$objects").toList();
    const auto classNamed = [&](const QString &name) {
        return std::count_if(objects.begin(), objects.end(), [&](const QVariant &object) {
            return object.toMap().value("$classname") == name;
        });
    };
    EXPECT_EQ(classNamed("TestLog"), 1) << "a class is described once";
    EXPECT_EQ(std::count(objects.begin(), objects.end(), QVariant("shared")), 1);

    KeyedUnarchiver reader(*bytes);
    TestLog::registerWith(reader);
    const auto decoded = reader.decodeObjectOfClass<TestLog>("TestLog", "UserData");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->index, 27);
    EXPECT_TRUE(decoded->uploaded);
    EXPECT_EQ(decoded->distance, 3.1f);
    EXPECT_EQ(decoded->message, "run");
    EXPECT_EQ(decoded->date, root->date);
    ASSERT_EQ(decoded->children.size(), 2);
    EXPECT_EQ(decoded->children[1]->index, 7);
    EXPECT_EQ(decoded->children[1]->message, "shared");
    EXPECT_FALSE(reader.error());
}

TEST(KeyedArchiveRoundTrip, ArchiverRefusesWhatCannotBeReadBack)
{
    auto cyclic = std::make_shared<TestLog>();
    // The object is reached again while its own encoding is still under way, which could never
    // end.
    cyclic->self = cyclic;
    EXPECT_FALSE(KeyedArchiver::archivedData(QVariant::fromValue(ArchivableObjectPtr(cyclic))));
    cyclic->self.reset();   // break the reference cycle for the leak checker

    EXPECT_FALSE(KeyedArchiver::archivedData(QVariantList{1, QVariant()})) << "nil inside an array";
    EXPECT_FALSE(KeyedArchiver::archivedData(QVariant(QSize(1, 2)))) << "no archive form";

    QVariant deep = QVariantList{1};
    // The loop wraps the first array maxDepth + 1 times, giving maxDepth + 2 nested arrays. That
    // is past the limit whether or not the innermost number counts as a level.
    for (int level = 0; level < ArchiveLimits{}.maxDepth + 1; ++level)
        deep = QVariantList{deep};
    EXPECT_FALSE(KeyedArchiver::archivedData(deep));

    KeyedArchiver archiver;
    archiver.encodeInt(1, "a");
    // The first finish succeeds, so the refusal that follows comes from the second use and not
    // from the content.
    ASSERT_TRUE(archiver.finishEncoding());
    EXPECT_FALSE(archiver.finishEncoding()) << "an archiver is used once";
}

} // namespace
