/*
 * Checks that values survive a trip through serialize and parse in XML and in binary form, and
 * that unsupported values and malformed bytes give an empty result. Tables of named rows feed the
 * parameterized tests, and Combine runs a row once per format where both matter. sameTyped
 * compares results with exact types; XML expectations first pass through atXmlPrecision, because
 * dates lose their milliseconds there. Cyclic, overly deep or otherwise broken binary input is
 * assembled byte by byte with binaryDocument.
 */
#include "platform/codec/PropertyList.h"

#include <QDateTime>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>

using platform::PlistUid;
using platform::PropertyList::Format;
namespace PropertyList = platform::PropertyList;

namespace {

// Takes no length, so it stops at the first NUL; strings that must contain one are built from a
// pointer and a size instead.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// QVariant's == calls 1, 1u and 1.0 equal; the codec promises exact types.
testing::AssertionResult sameTyped(const QVariant &actual, const QVariant &expected)
{
    const auto differ = [&] {
        std::ostringstream out;
        PrintTo(actual, &out);
        out << " differs from ";
        PrintTo(expected, &out);
        return testing::AssertionFailure() << out.str();
    };
    // Comes before any ==, so qint64(7) against quint64(7) fails here, and toMap or toList below
    // convert nothing.
    if (actual.metaType() != expected.metaType())
        return differ();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // A QVariantMap returns its keys sorted, so insertion order does not matter, and the
        // lookups below are sure to find their entry.
        if (a.keys() != e.keys())
            return differ();
        for (auto it = e.constBegin(); it != e.constEnd(); ++it) {
            if (auto inner = sameTyped(a.value(it.key()), it.value()); !inner)
                return inner;
        }
        return testing::AssertionSuccess();
    }
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        if (a.size() != e.size())
            return differ();
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (auto inner = sameTyped(a.at(i), e.at(i)); !inner)
                return inner;
        }
        return testing::AssertionSuccess();
    }
    // Doubles compare exactly and dates by the instant they denote. A null string or byte array
    // equals an empty one, so the EmptyString and EmptyData rows accept either.
    return actual == expected ? testing::AssertionSuccess() : differ();
}

// XML dates carry whole seconds, rounded toward the past.
QVariant atXmlPrecision(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch();
        // Division truncates toward zero, so a negative remainder takes off one more second: -1500
        // ms gives -1 - 1 = -2, while -2000 ms stays at -2. Without it the Date1900 row, 125 ms
        // past midnight, would be expected at 00:00:01.
        const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
        return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = atXmlPrecision(*it);
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = atXmlPrecision(item);
        return list;
    }
    default:
        return value;
    }
}

std::string formatName(Format format) { return format == Format::Xml ? "Xml" : "Binary"; }

// The width of T decides how many bytes are written, so callers cast first: quint32 for offsets
// and references, quint64 for trailer fields and dates.
template<typename T>
void appendBigEndian(QByteArray &bytes, T value)
{
    char buffer[sizeof(T)];
    qToBigEndian(value, buffer);
    bytes.append(buffer, sizeof buffer);
}

// A binary document laid out by hand; objects refer to each other by 4-byte
// indexes and object 0 is the root.
QByteArray binaryDocument(const QList<QByteArray> &objects)
{
    // The eight header bytes put object 0 at offset 8. With arrayOf(0) as the single object, five
    // bytes long, the offset table starts at 13, the trailer at 17, and the document ends at 49.
    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray &object : objects) {
        // Taken before the object is appended, while the current size is still that object's
        // start.
        appendBigEndian(offsets, quint32(bytes.size()));
        bytes += object;
    }
    const quint64 offsetTable = quint64(bytes.size());
    bytes += offsets;
    // The trailer is 32 bytes: six zeros, the width of an offset, the width of a reference, then
    // object count, root index and table position in 64 bits each. Both widths are 4 to match the
    // quint32 values written here and in arrayOf.
    bytes += QByteArray(6, '\0') + char(4) + char(4);
    appendBigEndian(bytes, quint64(objects.size()));
    appendBigEndian(bytes, quint64(0));
    appendBigEndian(bytes, offsetTable);
    return bytes;
}

// The marker's high four bits give the type and the low four the count, so 0xA1 is an array of
// one. The index is not checked, which lets tests point it at the array itself or past the end.
QByteArray arrayOf(quint32 member)
{
    QByteArray object(1, char(0xA1));
    appendBigEndian(object, member);
    return object;
}

// Counts the lists themselves: depth 1 is an empty list, depth 3 is [[[]]].
QVariant deepList(int depth)
{
    QVariant value = QVariantList{};
    for (int i = 1; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// ---- round trips ----

struct RoundTrip
{
    const char *name;
    QVariant written;
    QVariant read;   // what parsing the written bytes gives back
};

const QVariant kNested = QVariantMap{
    {text("runs"), QVariantList{QVariantMap{{text("km"), 5.25}, {text("done"), true}}, QVariantList{}}},
    {text("owner"), QVariantMap{{text("name"), text("Ana")}, {text("since"), utc(2019, 3, 1, 7, 0, 0, 0)}}},
    {text("empty"), QVariantMap{}},
};

// The two values differ where a type is not kept: integers that fit qint64 come back as qint64,
// float as double, a string list as a variant list, a hash as a map. quint64 survives only above
// the signed range, hence 1 << 63, one more than Int64Max. Binary dates count seconds from the
// start of 2001, so half a second earlier is -0.5. The offset row turns 23:30 at +3600 s into
// 22:30 UTC.
const RoundTrip kRoundTrips[] = {
    {"Dictionary", kNested, kNested},
    {"EmptyDictionary", QVariantMap{}, QVariantMap{}},
    {"EmptyArray", QVariantList{}, QVariantList{}},
    {"MixedArray", QVariantList{qint64(1), text("two"), 3.5, false}, QVariantList{qint64(1), text("two"), 3.5, false}},
    {"Utf8String", text("h\u00e9llo w\u00f6rld \U0001F3C3"), text("h\u00e9llo w\u00f6rld \U0001F3C3")},
    {"MarkupCharacters", text("<a href=\"x\">&amp;</a> 'q'"), text("<a href=\"x\">&amp;</a> 'q'")},
    {"EmptyString", QString(), QString()},
    {"WhitespaceString", text("  tab\tline\nend  "), text("  tab\tline\nend  ")},
    {"Zero", qint64(0), qint64(0)},
    {"NegativeInteger", qint64(-42), qint64(-42)},
    {"Int64Max", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
    {"Int64Min", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
    {"UnsignedAboveInt64", QVariant::fromValue(std::numeric_limits<quint64>::max()),
     QVariant::fromValue(std::numeric_limits<quint64>::max())},
    {"UnsignedJustAboveInt64", QVariant::fromValue(quint64(1) << 63), QVariant::fromValue(quint64(1) << 63)},
    {"SmallUnsignedReadsSigned", QVariant::fromValue(quint64(7)), qint64(7)},
    {"Int", -5, qint64(-5)},
    {"UInt", 4'000'000'000u, qint64(4'000'000'000)},
    {"Real", 0.1, 0.1},
    {"RealPi", 3.141592653589793, 3.141592653589793},
    {"TinyReal", -2.5e-300, -2.5e-300},
    {"HugeReal", 1.7976931348623157e308, 1.7976931348623157e308},
    {"Float", 70.5f, 70.5},
    {"True", true, true},
    {"False", false, false},
    {"DateAfter2001", utc(2023, 5, 17, 6, 30, 15, 250), utc(2023, 5, 17, 6, 30, 15, 250)},
    {"DateBefore2001", utc(1987, 11, 3, 22, 4, 59, 999), utc(1987, 11, 3, 22, 4, 59, 999)},
    {"DateHalfSecondBefore2001", utc(2000, 12, 31, 23, 59, 59, 500), utc(2000, 12, 31, 23, 59, 59, 500)},
    {"DateHalfSecondAfter2001", utc(2001, 1, 1, 0, 0, 0, 500), utc(2001, 1, 1, 0, 0, 0, 500)},
    {"Date1900", utc(1900, 1, 1, 0, 0, 0, 125), utc(1900, 1, 1, 0, 0, 0, 125)},
    {"Date2150", utc(2150, 6, 1, 12, 0, 0, 1), utc(2150, 6, 1, 12, 0, 0, 1)},
    {"DateWithOffsetReadsUtc", QDateTime(QDate(2020, 2, 29), QTime(23, 30), Qt::OffsetFromUTC, 3600),
     utc(2020, 2, 29, 22, 30, 0, 0)},
    {"Data", QByteArray("\0\1\2\xff", 4), QByteArray("\0\1\2\xff", 4)},
    {"EmptyData", QByteArray(), QByteArray()},
    {"LongData", QByteArray(1000, '\xa5'), QByteArray(1000, '\xa5')},
    {"Uid", QVariant::fromValue(PlistUid{42}), QVariant::fromValue(PlistUid{42})},
    {"UidInArray", QVariantList{QVariant::fromValue(PlistUid{0}), QVariant::fromValue(PlistUid{70000})},
     QVariantList{QVariant::fromValue(PlistUid{0}), QVariant::fromValue(PlistUid{70000})}},
    {"StringList", QStringList{text("a"), text("b")}, QVariantList{text("a"), text("b")}},
    {"Hash", QVariantHash{{text("x"), 1}, {text("y"), text("z")}},
     QVariantMap{{text("x"), qint64(1)}, {text("y"), text("z")}}},
};

class PropertyListRoundTrip : public testing::TestWithParam<std::tuple<RoundTrip, Format>>
{
};

TEST_P(PropertyListRoundTrip, ReadsBackWhatWasWritten)
{
    const auto &[trip, format] = GetParam();
    const auto bytes = PropertyList::serialize(trip.written, format);
    ASSERT_TRUE(bytes);
    // Shows that the requested format was really used, which a successful round trip alone would
    // not.
    EXPECT_EQ(bytes->startsWith("bplist00"), format == Format::Binary);
    const auto parsed = PropertyList::parse(*bytes);
    ASSERT_TRUE(parsed) << bytes->toStdString();
    EXPECT_TRUE(sameTyped(*parsed, format == Format::Xml ? atXmlPrecision(trip.read) : trip.read));
}

INSTANTIATE_TEST_SUITE_P(Values, PropertyListRoundTrip,
                         testing::Combine(testing::ValuesIn(kRoundTrips), testing::Values(Format::Xml, Format::Binary)),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + std::string("_") + formatName(std::get<1>(info.param));
                         });

// Looks at the text itself, because a writer and parser with matching mistakes would still
// round-trip. The telling case is half a second before 2001: cutting -0.5 toward zero would give
// 2001-01-01T00:00:00Z.
TEST(PropertyList, XmlDatesKeepWholeSecondsOnTheRightSideOf2001)
{
    const QVariantList dates{utc(2000, 12, 31, 23, 59, 59, 500), utc(1987, 11, 3, 22, 4, 59, 999),
                             utc(2023, 5, 17, 6, 30, 15, 250)};
    const auto bytes = PropertyList::serialize(dates, Format::Xml);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("<date>2000-12-31T23:59:59Z</date>")) << bytes->toStdString();
    EXPECT_TRUE(bytes->contains("<date>1987-11-03T22:04:59Z</date>"));
    EXPECT_TRUE(bytes->contains("<date>2023-05-17T06:30:15Z</date>"));
}

// ---- hand-written documents ----

TEST(PropertyList, ParsesHandWrittenXml)
{
    // Covers notations the round trips may not reach: numeric character references, base64 on an
    // indented line of its own, and a dictionary whose only key is CF$UID, which must come back as
    // a PlistUid and not as a map.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>name</key>
	<string>Kova &amp; Co &lt;3</string>
	<key>count</key>
	<integer>-17</integer>
	<key>big</key>
	<integer>18446744073709551615</integer>
	<key>ratio</key>
	<real>0.75</real>
	<key>enabled</key>
	<true/>
	<key>hidden</key>
	<false/>
	<key>created</key>
	<date>1999-12-31T23:59:58Z</date>
	<key>blob</key>
	<data>
	AAEC/w==
	</data>
	<key>items</key>
	<array>
		<string>&#233;&#233;n</string>
		<dict>
			<key>CF$UID</key>
			<integer>3</integer>
		</dict>
		<dict/>
		<array/>
	</array>
</dict>
</plist>
)";
    // An integer's type follows its value: -17 is read as qint64, while 18446744073709551615
    // exceeds the signed range and must be quint64.
    const QVariantMap expected{
        {text("name"), text("Kova & Co <3")},
        {text("count"), qint64(-17)},
        {text("big"), QVariant::fromValue(std::numeric_limits<quint64>::max())},
        {text("ratio"), 0.75},
        {text("enabled"), true},
        {text("hidden"), false},
        {text("created"), utc(1999, 12, 31, 23, 59, 58, 0)},
        {text("blob"), QByteArray("\0\1\2\xff", 4)},
        {text("items"), QVariantList{text("\u00e9\u00e9n"), QVariant::fromValue(PlistUid{3}), QVariantMap{}, QVariantList{}}},
    };
    const auto parsed = PropertyList::parse(xml);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(sameTyped(*parsed, expected));
}

TEST(PropertyList, ParsesBinaryDateBefore2001)
{
    // 0x33 marks a date of 2^3 = 8 bytes, a big-endian double of seconds relative to 2001-01-01
    // UTC. Here -1.5 lands on 23:59:58.500 the day before.
    QByteArray date(1, char(0x33));
    appendBigEndian(date, std::bit_cast<quint64>(-1.5));
    const auto parsed = PropertyList::parse(binaryDocument({date}));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(sameTyped(*parsed, utc(2000, 12, 31, 23, 59, 58, 500)));
}

// ---- failures ----

struct Unsupported
{
    const char *name;
    QVariant value;
};

// One bad value inside a container has to fail the whole call. The NUL rows pass a length of 3,
// without which the string would end after the a. deepList(600) is beyond the nesting limit, while
// 500 is accepted further down.
const Unsupported kUnsupported[] = {
    {"Invalid", QVariant()},
    {"Point", QPointF(1, 2)},
    {"Url", QUrl(text("https://example.org"))},
    {"Null", QVariant::fromValue(nullptr)},
    {"InvalidDate", QDateTime()},
    {"StringWithNul", QString(QStringLiteral("a\0b").data(), 3)},
    {"KeyWithNul", QVariantMap{{QString(QStringLiteral("a\0b").data(), 3), 1}}},
    {"InvalidInsideDictionary", QVariantMap{{text("ok"), 1}, {text("bad"), QVariant()}}},
    {"DeepInsideArray", QVariantList{1, QVariantList{QVariantMap{{text("p"), QPointF()}}}}},
    {"NestedTooDeep", deepList(600)},
};

class PropertyListUnsupported : public testing::TestWithParam<std::tuple<Unsupported, Format>>
{
};

TEST_P(PropertyListUnsupported, SerializeFails)
{
    const auto &[unsupported, format] = GetParam();
    EXPECT_FALSE(PropertyList::serialize(unsupported.value, format));
}

INSTANTIATE_TEST_SUITE_P(Values, PropertyListUnsupported,
                         testing::Combine(testing::ValuesIn(kUnsupported), testing::Values(Format::Xml, Format::Binary)),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + std::string("_") + formatName(std::get<1>(info.param));
                         });

struct Malformed
{
    const char *name;
    QByteArray bytes;
};

// Arrays nested far deeper than the writer allows; at this depth libplist alone
// would overflow the stack.
QByteArray deepBinary(quint32 depth)
{
    QList<QByteArray> objects;
    // Object i - 1 refers to object i, and the last one is the empty array 0xA0. For depth 3,
    // object 0 lists 1, object 1 lists 2, and object 2 is empty.
    for (quint32 i = 1; i < depth; ++i)
        objects.append(arrayOf(i));
    objects.append(QByteArray(1, char(0xA0)));
    return binaryDocument(objects);
}

// {"a<NUL>b": "x"}: libplist aborts the process when asked for such a key.
QByteArray dictionaryWithNulInKey(const QByteArray &key)
{
    // 0xD1 is a dictionary of one pair: the key's reference comes first, then the value's. Object
    // 1 is therefore the key and object 2 the string x, whose marker 0x51 means ASCII of length 1.
    QByteArray dictionary(1, char(0xD1));
    appendBigEndian(dictionary, quint32(1));
    appendBigEndian(dictionary, quint32(2));
    return binaryDocument({dictionary, key, QByteArray("\x51x")});
}

// Two arrays that list each other.
QByteArray cyclicBinary() { return binaryDocument({arrayOf(1), arrayOf(0)}); }

QByteArray deepXml(int depth)
{
    return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
}

// Lengths are explicit where a NUL occurs, as the constructor would stop there. 0x53 announces
// three ASCII characters, 0x62 two UTF-16 units, 0x0061 and 0x0000. The self-containing and cyclic
// arrays use valid indexes, so a range check does not catch them, whereas index 5 does not exist
// in a document of one object.
const Malformed kMalformed[] = {
    {"Empty", QByteArray()},
    {"Text", QByteArray("not a property list")},
    {"BinaryHeaderOnly", QByteArray("bplist00")},
    {"BinaryGarbage", QByteArray("bplist00") + QByteArray(64, '\xff')},
    {"SelfContainingArray", binaryDocument({arrayOf(0)})},
    {"CyclicArrays", cyclicBinary()},
    {"MemberIndexOutOfRange", binaryDocument({arrayOf(5)})},
    {"AsciiKeyWithNul", dictionaryWithNulInKey(QByteArray("\x53" "a\0b", 4))},
    {"Utf16KeyWithNul", dictionaryWithNulInKey(QByteArray("\x62\0a\0\0", 5))},
    {"XmlCutInsideDictionary", QByteArray(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key>)")},
    {"XmlMismatchedTags", QByteArray("<plist><array><string>x</array></plist>")},
    {"XmlUnknownElement", QByteArray("<plist><banana/></plist>")},
};

class PropertyListMalformed : public testing::TestWithParam<Malformed>
{
};

TEST_P(PropertyListMalformed, ParseFails)
{
    EXPECT_FALSE(PropertyList::parse(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PropertyListMalformed, testing::ValuesIn(kMalformed),
                         [](const auto &info) { return std::string(info.param.name); });

// Built here rather than in the table above: they are large.
TEST(PropertyList, DeeplyNestedDocumentsAreRefused)
{
    // This depth makes about 4.5 MB of XML and 2.7 MB of binary; parse has to give up before
    // recursion uses up the stack.
    EXPECT_FALSE(PropertyList::parse(deepXml(300'000)));
    EXPECT_FALSE(PropertyList::parse(deepBinary(300'000)));
}

// Writer and parser have to agree on the limit: a stricter parser would refuse documents the
// writer had just produced.
TEST(PropertyList, NestingUpToTheLimitIsAccepted)
{
    for (Format format : {Format::Xml, Format::Binary}) {
        const auto bytes = PropertyList::serialize(deepList(500), format);
        ASSERT_TRUE(bytes) << formatName(format);
        EXPECT_TRUE(PropertyList::parse(*bytes)) << formatName(format);
    }
}

TEST(PropertyList, EveryTruncationOfABinaryDocumentIsRejected)
{
    const auto bytes = PropertyList::serialize(kNested, Format::Binary);
    ASSERT_TRUE(bytes);
    // Stops one byte short of the full size, since the complete document is valid. The trailer is
    // found from the end, so in a prefix other bytes stand in its place.
    for (qsizetype length = 0; length < bytes->size(); ++length)
        EXPECT_FALSE(PropertyList::parse(bytes->left(length))) << "length " << length;
}

// The positions start at 8 to leave the bplist00 header whole, so that parse still takes the bytes
// for a binary document.
TEST(PropertyList, CorruptedBinaryBytesNeverCrash)
{
    const auto bytes = PropertyList::serialize(kNested, Format::Binary);
    ASSERT_TRUE(bytes);
    // Every byte, flipped to a few telling values; success or failure are both
    // fine, reading out of bounds is not.
    for (qsizetype at = 8; at < bytes->size(); ++at) {
        for (char value : {'\x00', '\x0f', '\x7f', '\xff'}) {
            // A fresh copy each time keeps the damage to one position per attempt.
            QByteArray corrupted = *bytes;
            corrupted[at] = value;
            (void)PropertyList::parse(corrupted);
        }
    }
}

} // namespace
