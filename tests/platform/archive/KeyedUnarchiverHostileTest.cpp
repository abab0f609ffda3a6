/*
 * Feeds KeyedUnarchiver archives that are malformed, cyclic, too deep or too costly, and checks
 * that it returns a missing value and reports the matching error code. The helpers assemble the
 * object table by hand and serialize it directly, since KeyedArchiver would refuse to write much
 * of this. References are plain indexes into that table, so the order of its entries matters
 * throughout. The parameterized cases decode one root value each; the tests after them cover
 * partial decoding, scalar reads, data that is no archive, and the limits.
 */
#include "ArchiveTestObjects.h"

#include "platform/codec/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A reference as archives store it: the index of an entry in $objects, where entry 0 is $null.
QVariant uid(quint64 value)
{
    return QVariant::fromValue(PlistUid{value});
}

QVariantMap classEntry(const QString &name)
{
    return {{"$classname", name}, {"$classes", QStringList{name, "NSObject"}}};
}

QByteArray archiveOf(const QVariantList &objects, const QVariantMap &top)
{
    const QVariantMap archive{
        {"$archiver", "NSKeyedArchiver"}, {"$version", 100000}, {"$top", top}, {"$objects", objects}};
    return PropertyList::serialize(archive, PropertyList::Format::Binary).value();
}

// Objects: 1 = the value under test, 2 = NSArray class, 3 = TestLog class,
// 4 = a string, 5 = NSDictionary class.
QVariantList baseObjects(const QVariant &value)
{
    return {"$null", value, classEntry("NSArray"), classEntry("TestLog"), "text", classEntry("NSDictionary")};
}

// Only fits tables made by baseObjects, where entry 2 is the NSArray class.
QVariantMap arrayOf(const QVariantList &members)
{
    return {{"$class", uid(2)}, {"NS.objects", members}};
}

struct HostileCase
{
    const char *name;
    QByteArray archive;
    std::optional<KeyedUnarchiver::ErrorCode> expected;   // nullopt: missing without an error
    QSet<QString> allowed = {"NSArray", "NSString", "TestLog"};
};

// Keeps failure messages to the case's name; without it the test library would print the
// parameter's raw contents.
void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

std::vector<HostileCase> hostileCases()
{
    const QVariantMap top{{"root", uid(1)}};
    std::vector<HostileCase> cases;
    // The table has six entries, 0 to 5, so 99 points past its end.
    cases.push_back({"UidPastTheTable", archiveOf(baseObjects(arrayOf({uid(99)})), top), KeyedUnarchiver::BrokenReference});
    // 1u << 31 is 2147483648, which also does not fit a signed 32-bit index.
    cases.push_back({"TopUidPastTheTable", archiveOf(baseObjects("x"), {{"root", uid(1u << 31)}}), KeyedUnarchiver::BrokenReference});
    // Entry 1 is this very array, so it is its own member.
    cases.push_back({"ArrayContainsItself", archiveOf(baseObjects(arrayOf({uid(1)})), top), KeyedUnarchiver::Cycle});
    cases.push_back({"NilMemberInArray", archiveOf(baseObjects(arrayOf({uid(0)})), top), KeyedUnarchiver::BrokenReference});
    // The 5 stands directly in the member list, where only references belong.
    cases.push_back({"InlineMemberInArray", archiveOf(baseObjects(arrayOf({5})), top), KeyedUnarchiver::BrokenReference});
    cases.push_back({"ClassNotAllowed", archiveOf(baseObjects(arrayOf({uid(4)})), top), KeyedUnarchiver::DisallowedClass,
                     {"NSString"}});
    // The array itself is allowed here, but its member is the string in entry 4. The allowed set
    // applies to members as well as to the root.
    cases.push_back({"MemberClassNotAllowed", archiveOf(baseObjects(arrayOf({uid(4)})), top), KeyedUnarchiver::DisallowedClass,
                     {"NSArray"}});
    cases.push_back({"AllowedClassWithoutDecoder",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(3)}}), top), KeyedUnarchiver::DisallowedClass,
                     {"Unregistered"}});
    cases.push_back({"ClassReferenceToString",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(4)}, {"NS.objects", QVariantList{}}}), top),
                     KeyedUnarchiver::BrokenReference});
    // Entry 1 is the object itself, which carries no class name and so cannot serve as a class
    // entry.
    cases.push_back({"ClassReferenceToItself",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(1)}}), top), KeyedUnarchiver::BrokenReference});
    cases.push_back({"ArrayMembersNotAList",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(2)}, {"NS.objects", "nope"}}), top),
                     KeyedUnarchiver::BrokenReference});
    // One key against no values, so the two lists cannot be paired.
    cases.push_back({"DictionaryKeysAndValuesUneven",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(5)}, {"NS.keys", QVariantList{uid(4)}},
                                                       {"NS.objects", QVariantList{}}}), top),
                     KeyedUnarchiver::BrokenReference, {"NSDictionary", "NSString"}});
    // The key refers to entry 1, the dictionary being decoded. The cycle is met while the key is
    // resolved, so it is reported as a cycle and not as a key of the wrong type.
    cases.push_back({"DictionaryKeyNotAString",
                     archiveOf(baseObjects(QVariantMap{{"$class", uid(5)}, {"NS.keys", QVariantList{uid(1)}},
                                                       {"NS.objects", QVariantList{uid(4)}}}), top),
                     KeyedUnarchiver::Cycle, {"NSDictionary", "NSString"}});
    // Wrong types are not errors: the value reads as missing.
    cases.push_back({"InlineNumberWhereObjectBelongs", archiveOf(baseObjects("x"), {{"root", 12}}), std::nullopt});
    // A plain string in the table counts as an NSString, so asking only for NSArray makes it a
    // class that is not allowed.
    cases.push_back({"StringWhereArrayIsAsked", archiveOf(baseObjects("x"), top), KeyedUnarchiver::DisallowedClass,
                     {"NSArray"}});
    return cases;
}

class KeyedUnarchiverHostile : public testing::TestWithParam<HostileCase>
{
};

TEST_P(KeyedUnarchiverHostile, ReadsAsMissingAndReportsWhy)
{
    const HostileCase &c = GetParam();
    KeyedUnarchiver reader(c.archive);
    // The outer layout is sound in each case, so the failure has to come from decoding the value
    // and not from opening the archive.
    ASSERT_TRUE(reader.isValid());
    TestLog::registerWith(reader);
    const QVariant value = reader.decodeObjectOfClasses(c.allowed, "root");
    EXPECT_FALSE(value.isValid());
    if (c.expected) {
        ASSERT_TRUE(reader.error());
        EXPECT_EQ(reader.error()->code, *c.expected) << reader.error()->description.toStdString();
    } else {
        EXPECT_FALSE(reader.error());
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeyedUnarchiverHostile, testing::ValuesIn(hostileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeyedUnarchiverStrict, CustomObjectCyclesAreCutWhereTheyCloseAndTheRestDecodes)
{
    // A TestLog whose child refers back to the parent: the child is refused,
    // the parent keeps its own fields.
    const QVariantList objects{
        "$null",
        QVariantMap{{"$class", uid(3)}, {"index", 1}, {"children", uid(2)}},
        QVariantMap{{"$class", uid(4)}, {"NS.objects", QVariantList{uid(1)}}},
        classEntry("TestLog"),
        classEntry("NSArray"),
    };
    // This table has an order of its own: 3 is TestLog and 4 is NSArray, so arrayOf does not fit
    // it. Decoding goes from entry 1 to its children in 2 and back to 1, which is still being
    // decoded; the cycle is reported there, and the list comes out empty.
    KeyedUnarchiver reader(archiveOf(objects, {{"root", uid(1)}}));
    TestLog::registerWith(reader);
    const auto log = reader.decodeObjectOfClass<TestLog>("TestLog", "root");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->index, 1);
    EXPECT_TRUE(log->children.isEmpty());
    ASSERT_TRUE(reader.error());
    EXPECT_EQ(reader.error()->code, KeyedUnarchiver::Cycle);
}

TEST(KeyedUnarchiverStrict, ScalarsOfTheWrongTypeReadAsZero)
{
    // The unsigned value is 2^63, one more than the largest qint64. 1e300 is beyond both qint64
    // and float, and the float read has to give 0 instead of infinity.
    const QVariantMap top{{"text", "12"}, {"uid", uid(1)}, {"nan", std::nan("")}, {"huge", 1e300},
                          {"unsigned", QVariant::fromValue(quint64(1) << 63)}, {"flag", 1}};
    // Entry 1 is the number 5, so the key named uid leads to a real object that is neither an
    // inline number nor a string.
    KeyedUnarchiver reader(archiveOf(baseObjects(5), top));
    EXPECT_EQ(reader.decodeInt64("text"), 0);
    EXPECT_EQ(reader.decodeInt64("uid"), 0);
    EXPECT_FALSE(reader.decodeBool("text"));
    EXPECT_EQ(reader.decodeDouble("text"), 0.0);
    EXPECT_EQ(reader.decodeInt64("nan"), 0);
    EXPECT_EQ(reader.decodeInt64("huge"), 0);
    EXPECT_EQ(reader.decodeFloat("huge"), 0.0f);
    EXPECT_EQ(reader.decodeInt64("unsigned"), 0);
    EXPECT_TRUE(reader.decodeBool("flag"));
    EXPECT_FALSE(reader.error()) << "wrong inline types are not errors";
    EXPECT_TRUE(reader.decodeString("uid").isNull()) << "a number object is not a string";
}

TEST(KeyedUnarchiverStrict, RefusesDataThatIsNotAnArchive)
{
    const QVariantList objects = baseObjects("x");
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"empty", QByteArray()},
        {"garbage", QByteArray("bplist00garbage")},
        {"not a dictionary", PropertyList::serialize(QVariantList{1}, PropertyList::Format::Binary).value()},
        {"other archiver", PropertyList::serialize(QVariantMap{{"$archiver", "Other"}, {"$version", 100000},
                                                               {"$top", QVariantMap{}}, {"$objects", objects}},
                                                   PropertyList::Format::Binary).value()},
        {"no $null", archiveOf({"x"}, {})},
    };
    for (const auto &[name, bytes] : cases) {
        KeyedUnarchiver reader(bytes);
        EXPECT_FALSE(reader.isValid()) << name;
        EXPECT_FALSE(reader.containsValueForKey("root")) << name;
        // If no error was set, a default Error is compared instead, so the check fails with the
        // case's name and does not read an empty optional.
        EXPECT_EQ(reader.error().value_or(Error{}).code, KeyedUnarchiver::NotAnArchive) << name;
    }
}

TEST(KeyedUnarchiverStrict, LimitsOnSizeDepthAndWork)
{
    // Arrays nested deeper than the limit.
    QVariantList deep{"$null", classEntry("NSArray")};
    // Each array refers to the entry that will be appended next. At the first level the table has
    // 2 entries, so the array becomes entry 2 and points to 3; the hundredth is entry 101 and
    // points to the leaf at 102.
    for (int level = 0; level < 100; ++level)
        deep.append(QVariantMap{{"$class", uid(1)}, {"NS.objects", QVariantList{uid(quint64(deep.size() + 1))}}});
    deep.append("leaf");
    KeyedUnarchiver tooDeep(archiveOf(deep, {{"root", uid(2)}}));
    EXPECT_FALSE(tooDeep.decodeObjectOfClasses({"NSArray", "NSString"}, "root").isValid());
    EXPECT_EQ(tooDeep.error().value_or(Error{}).code, KeyedUnarchiver::TooDeep);

    // Each array holds the next one twice: 2^40 visits unless work is bounded.
    QVariantList shared{"$null", classEntry("NSArray")};
    // The table has only 43 entries, there is no cycle, and 40 levels stay within the depth limit.
    // Only a bound on the total work can stop this decode.
    for (int level = 0; level < 40; ++level) {
        const QVariant next = uid(quint64(shared.size() + 1));
        shared.append(QVariantMap{{"$class", uid(1)}, {"NS.objects", QVariantList{next, next}}});
    }
    shared.append("leaf");
    KeyedUnarchiver tooMuch(archiveOf(shared, {{"root", uid(2)}}));
    EXPECT_FALSE(tooMuch.decodeObjectOfClasses({"NSArray", "NSString"}, "root").isValid());
    EXPECT_EQ(tooMuch.error().value_or(Error{}).code, KeyedUnarchiver::TooMuchWork);

    // A table larger than allowed, and data larger than allowed.
    QVariantList many{"$null"};
    for (int i = 0; i < 1000; ++i)
        many.append(i);
    // The table has 1001 entries, $null included. The default limits accept these bytes, so the
    // two refusals below come from the lowered limits alone, the second set just one byte under
    // the real size.
    const QByteArray manyObjects = archiveOf(many, {{"root", uid(1)}});
    EXPECT_TRUE(KeyedUnarchiver(manyObjects).isValid());
    EXPECT_FALSE(KeyedUnarchiver(manyObjects, ArchiveLimits{.maxObjects = 999}).isValid());
    EXPECT_FALSE(KeyedUnarchiver(manyObjects, ArchiveLimits{.maxBytes = manyObjects.size() - 1}).isValid());
}

} // namespace
