/*
 * Checks how security events become JSON text and are read back: which members appear, in what
 * order, how text is escaped and which error a failed read gives. The fixture makes a temporary
 * folder with a fixed name and version the main bundle, and tests that compare whole records also
 * overwrite EventTime, so the text can be matched byte for byte. Reading takes two steps, from
 * text to a decoder and from the decoder to a kind, and either can fail. The main bundle is
 * process-wide state, held for the length of one test. The end covers a second record type with
 * its own key order and the numbering of permissions.
 */
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLogEntity.h"
#include "Quillon/SecurityPermissionType.h"
#include "tests/Quillon/QuillonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace quillon;
using quillon::test::ScopedMainBundle;

constexpr char kTime[] = "2024-03-05T14:07:09.042";

QByteArray encoded(const SecurityEvent &event)
{
    // A new encoder for each call, so one record never follows another in the same buffer. A
    // failure is only noted here, because the fatal assertions of the test library need a function
    // that returns nothing.
    SecurityRecordEncoder encoder;
    platform::Error error;
    EXPECT_TRUE(event.encode(encoder, &error)) << error.description.toStdString();
    return encoder.data();
}

// The record's first eight members as this fixture's bundle and time give them.
QByteArray head(const char *eventName, const char *action)
{
    // Ends without a closing brace: the caller adds the remaining members, each with its leading
    // comma, and then the brace.
    return QByteArray(R"({"ApplicationName":"Kova Run","ApplicationType":"App","ApplicationVersion":"3.1",)")
        + R"("Severity":"INFO","EventName":")" + eventName + R"(","Action":")" + action
        + R"(","EventCategory":"APPAUDIT","EventTime":")" + kTime + "\"";
}

// The bundle is a member, so it is in place before the test body creates an event and is withdrawn
// when the fixture goes. That makes Kova Run and 3.1 the values in the records made here.
class SecurityRecordTest : public testing::Test
{
protected:
    ScopedMainBundle bundle{quillon::test::infoPlist(
        "<key>CFBundleName</key><string>Kova Run</string>"
        "<key>CFBundleShortVersionString</key><string>3.1</string>")};
};

// --- The record of each kind, compared as whole lines ---

struct KindCase
{
    const char *name;
    // A function instead of a finished event, because the table is built before a fixture exists;
    // the event has to be created while the test's bundle is installed.
    std::function<std::shared_ptr<SecurityEvent>()> make;
    const char *eventName;
    const char *action;
    const char *rest; // members after EventTime, without the closing brace
};

class KindRecordTest : public SecurityRecordTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(KindRecordTest, WritesTheMembersOfItsRowInOrder)
{
    const KindCase &c = GetParam();
    const std::shared_ptr<SecurityEvent> event = c.make();
    // The time would otherwise differ from run to run. Comparing the whole text also catches a
    // member too many, not just a wrong or missing one.
    event->EventTime = QString::fromLatin1(kTime);
    EXPECT_EQ(encoded(*event), head(c.eventName, c.action) + c.rest + "}");
}

// An optional field without a value is left out, not written as null, while an empty text is a
// value and appears as "" in the last row. Values can also shape the event name: the type aes
// gives encrypt_aes, permission 4 gives retrieve_contact, and 7, which has no kind, gives
// retrieve_unknown with no error.
const KindCase kKindCases[] = {
    {"UnhandledExceptionWithReason",
     [] { return UnhandledExceptionEvent::initWithException({QStringLiteral("RangeError"), QStringLiteral("index 3 beyond bounds")}); },
     "unhandle_exception", "unhandle",
     R"(,"EventMessage":"index 3 beyond bounds","EventOutcome":"ERROR","Objcet":"Exception:RangeError")"},
    {"UnhandledExceptionWithoutReason",
     [] { return UnhandledExceptionEvent::initWithException({QStringLiteral("RangeError"), std::nullopt}); },
     "unhandle_exception", "unhandle", R"(,"EventOutcome":"ERROR","Objcet":"Exception:RangeError")"},
    {"UnhandledStdException",
     [] { return UnhandledExceptionEvent::initWithException(std::runtime_error("disk gone")); },
     "unhandle_exception", "unhandle",
     R"(,"EventMessage":"disk gone","EventOutcome":"ERROR","Objcet":"Exception:std::runtime_error")"},
    {"UnhandledCurrentExceptionOfUnknownType",
     [] {
         // An int has no what() text and is no std::exception, so the record gets the word unknown
         // for the type and no EventMessage. The pointer keeps the exception alive after the
         // handler has ended.
         std::exception_ptr thrown;
         try {
             throw 42;
         } catch (...) {
             thrown = std::current_exception();
         }
         return UnhandledExceptionEvent::initWithException(thrown);
     },
     "unhandle_exception", "unhandle", R"(,"EventOutcome":"ERROR","Objcet":"Exception:unknown")"},
    {"AcceptAgreement",
     [] { return AcceptAgreementEvent::initWithType(QStringLiteral("terms"), QStringLiteral("7"), QStringLiteral("ok"), QStringLiteral("42")); },
     "accept_terms", "accept",
     R"(,"EventMessage":"ok","EventOutcome":"SUCCESS","Objcet":"terms:7","SourceUser":"42")"},
    {"AcceptAgreementWithoutMessageOrUser",
     [] { return AcceptAgreementEvent::initWithType(QStringLiteral("terms"), QStringLiteral("7"), std::nullopt, std::nullopt); },
     "accept_terms", "accept", R"(,"EventOutcome":"SUCCESS","Objcet":"terms:7")"},
    {"Cryptographicfailures",
     [] { return CryptographicfailuresEvent::initWithType(QStringLiteral("aes"), QStringLiteral("bad key")); },
     "encrypt_aes", "encrypt", R"(,"EventMessage":"bad key","EventOutcome":"FAILURE")"},
    {"RequestContactWithoutUser",
     [] { return RequestPermissionEvent::initWithType(4, QStringLiteral("request contact permission to find friends"), std::nullopt); },
     "retrieve_contact", "retrieve", R"(,"EventMessage":"request contact permission to find friends")"},
    {"RequestLocationWithUser",
     [] { return RequestPermissionEvent::initWithType(0, QStringLiteral("request location in location settings"), QStringLiteral("1234")); },
     "retrieve_location", "retrieve",
     R"(,"EventMessage":"request location in location settings","SourceUser":"1234")"},
    {"RequestUnknownPermission",
     [] { return RequestPermissionEvent::initWithType(7, std::nullopt, std::nullopt); },
     "retrieve_unknown", "retrieve", ""},
    {"CreateEncryptionKey",
     [] { return CreateEncryptionKeyEvent::initWithMessage(std::nullopt, QStringLiteral("5")); },
     "create_key", "create", R"(,"SourceUser":"5")"},
    {"DataEncryption",
     [] { return DataEncryptionEvent::initWithMessage(QStringLiteral("m"), std::nullopt); },
     "use_key", "use", R"(,"EventMessage":"m")"},
    {"InputValidationFailureWithEmptyMessage",
     [] { return InputValidationFailureEvent::initWithMessage(QString(), QStringLiteral("9")); },
     "validate_input", "validate", R"(,"EventMessage":"","EventOutcome":"FAILURE","SourceUser":"9")"},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, KindRecordTest, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase> &info) { return info.param.name; });

// The order of assignment does not matter: SessionID is set last but written between EventOutcome
// and Objcet, and the changed Severity stays in its usual place.
TEST_F(SecurityRecordTest, FieldsSetByTheCallerAreWrittenInRecordOrder)
{
    auto event = AcceptAgreementEvent::initWithType(QStringLiteral("terms"), QStringLiteral("7"), QStringLiteral("m"),
                                                    QStringLiteral("u"));
    event->EventTime = QString::fromLatin1(kTime);
    event->Severity = QStringLiteral("WARN");
    event->SessionID = QStringLiteral("s1");
    EXPECT_EQ(encoded(*event),
              QByteArray(R"({"ApplicationName":"Kova Run","ApplicationType":"App","ApplicationVersion":"3.1",)"
                         R"("Severity":"WARN","EventName":"accept_terms","Action":"accept","EventCategory":"APPAUDIT",)"
                         R"("EventTime":"2024-03-05T14:07:09.042","EventMessage":"m","EventOutcome":"SUCCESS",)"
                         R"("SessionID":"s1","Objcet":"terms:7","SourceUser":"u"})"));
}

// --- Escaping: one record is always one line ---

struct EscapeCase
{
    const char *name;
    QString message;
    // The text expected between the quotation marks of the JSON value, with the marks themselves
    // left out.
    QByteArray written;
};

class EscapeTest : public SecurityRecordTest, public testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapeTest, MessageIsEscapedAsThePlatformEncoderDoes)
{
    const EscapeCase &c = GetParam();
    // This kind adds nothing after EventTime except the message, so the expected record is the
    // head, the escaped text and the closing brace.
    auto event = DataEncryptionEvent::initWithMessage(c.message, std::nullopt);
    event->EventTime = QString::fromLatin1(kTime);
    const QByteArray record = encoded(*event);
    EXPECT_EQ(record, head("use_key", "use") + R"(,"EventMessage":")" + c.written + "\"}");
    EXPECT_FALSE(record.contains('\n'));
    EXPECT_FALSE(record.contains('\r'));

    // And it reads back to the same text.
    platform::Error error;
    const auto decoder = SecurityRecordDecoder::fromJson(record, &error);
    ASSERT_TRUE(decoder) << error.description.toStdString();
    const auto back = DataEncryptionEvent::decode(*decoder, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->EventMessage, c.message);
}

const EscapeCase kEscapeCases[] = {
    {"ForwardSlash", QStringLiteral("https://a.example/b"), R"(https:\/\/a.example\/b)"},
    {"QuotationMark", QStringLiteral("say \"hi\""), R"(say \"hi\")"},
    {"Backslash", QStringLiteral("C:\\tmp"), R"(C:\\tmp)"},
    {"LineBreaks", QStringLiteral("one\ntwo\r\nthree"), R"(one\ntwo\r\nthree)"},
    {"ShortFormControls", QStringLiteral("\t\b\f"), R"(\t\b\f)"},
    {"OtherControlsAsLowerHex", QString::fromLatin1("\x01\x1f\x00", 3), R"(\u0001\u001f\u0000)"},
    {"DeleteAndNonAsciiAsTheyAre", QString::fromUtf8("\x7f caf\xc3\xa9 \xf0\x9f\x8f\x83 \xe2\x80\xa8"),
     "\x7f caf\xc3\xa9 \xf0\x9f\x8f\x83 \xe2\x80\xa8"},
};

INSTANTIATE_TEST_SUITE_P(Messages, EscapeTest, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase> &info) { return info.param.name; });

// --- Reading a record back ---

TEST_F(SecurityRecordTest, RecordReadsBackIntoItsKind)
{
    auto event = RequestPermissionEvent::initWithType(0, QStringLiteral("request location in gps location picker"),
                                                      QStringLiteral("77"));
    event->SessionID = QStringLiteral("s");
    platform::Error error;
    // The added line feed makes the text look like a line of the log file, so such a line can be
    // read without trimming.
    const auto decoder = SecurityRecordDecoder::fromJson(encoded(*event) + "\n", &error);
    ASSERT_TRUE(decoder);
    const auto back = RequestPermissionEvent::decode(*decoder, &error);
    ASSERT_TRUE(back) << error.description.toStdString();
    // EventTime is not fixed in this test, so equal texts also show that reading restores the
    // stored time and does not take a new one.
    EXPECT_EQ(encoded(*back), encoded(*event));
    EXPECT_EQ(back->SourceUser(), QStringLiteral("77"));
}

TEST_F(SecurityRecordTest, ReadingIgnoresOtherKeysAndTakesNullAsAbsent)
{
    platform::Error error;
    // Two keys would fail the read if they were matched loosely: Extra holds a number, and
    // eventoutcome differs from EventOutcome only in case and holds a number where a text is
    // needed. Both are passed over, and the null message counts as absent.
    const auto decoder = SecurityRecordDecoder::fromJson(
        R"({"ApplicationName":"A","ApplicationType":"App","ApplicationVersion":"1","Severity":"INFO",)"
        R"("EventName":"e","Action":"a","EventCategory":"C","EventTime":"t","EventMessage":null,)"
        R"("SourceUser":"u","Extra":5,"eventoutcome":3})",
        &error);
    ASSERT_TRUE(decoder);
    const auto base = SecurityEvent::decode(*decoder, &error);
    ASSERT_TRUE(base) << error.description.toStdString();
    EXPECT_EQ(base->ApplicationName, QStringLiteral("A"));
    EXPECT_EQ(base->EventTime, QStringLiteral("t"));
    EXPECT_FALSE(base->EventMessage);
    EXPECT_FALSE(base->EventOutcome);
    // The base kind has no source user, so the member is not written back.
    EXPECT_FALSE(encoded(*base).contains("SourceUser"));
}

// A row spoils one member of a record that is otherwise complete, so the error code can come from
// that member only.
struct BadRecordCase
{
    const char *name;
    QVariant applicationName; // invalid: left out
    QVariant eventMessage;    // invalid: left out
    int code;
};

class BadRecordTest : public SecurityRecordTest, public testing::WithParamInterface<BadRecordCase>
{
};

TEST_P(BadRecordTest, FailsTheWholeRead)
{
    const BadRecordCase &c = GetParam();
    QVariantMap record{{"ApplicationType", "App"}, {"ApplicationVersion", "1"}, {"Severity", "INFO"},
                       {"EventName", "e"},         {"Action", "a"},             {"EventCategory", "C"},
                       {"EventTime", "t"}};
    // Validity is asked, not nullness: a variant holding nullptr is valid, so it goes into the
    // record as a null value, while a default QVariant leaves the key out.
    if (c.applicationName.isValid())
        record.insert(QStringLiteral("ApplicationName"), c.applicationName);
    if (c.eventMessage.isValid())
        record.insert(QStringLiteral("EventMessage"), c.eventMessage);

    platform::Error error;
    EXPECT_FALSE(InputValidationFailureEvent::decode(SecurityRecordDecoder(record), &error));
    EXPECT_EQ(error.domain, kSecurityRecordErrorDomain);
    EXPECT_EQ(error.code, c.code);
}

// A required member has three ways to fail, with a code for each: no key, a null, or a value of
// another type. An optional member may be missing or null, but a wrong type such as true still
// fails the whole read.
const BadRecordCase kBadRecords[] = {
    {"RequiredMissing", QVariant(), QVariant(), SecurityRecordKeyNotFound},
    {"RequiredNull", QVariant::fromValue(nullptr), QVariant(), SecurityRecordValueNotFound},
    {"RequiredNotAString", QVariant(qint64(5)), QVariant(), SecurityRecordTypeMismatch},
    {"OptionalNotAString", QVariant(QStringLiteral("A")), QVariant(true), SecurityRecordTypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Records, BadRecordTest, testing::ValuesIn(kBadRecords),
                         [](const testing::TestParamInfo<BadRecordCase> &info) { return info.param.name; });

TEST_F(SecurityRecordTest, TextThatIsNoObjectIsRefused)
{
    platform::Error error;
    // The array is well-formed JSON and the second text is cut off in the middle; both give the
    // same code, so a caller cannot tell them apart by it.
    EXPECT_FALSE(SecurityRecordDecoder::fromJson("[1,2]", &error));
    EXPECT_EQ(error.code, SecurityRecordNotAnObject);
    EXPECT_FALSE(SecurityRecordDecoder::fromJson("{\"a\":", &error));
    EXPECT_EQ(error.code, SecurityRecordNotAnObject);
}

// --- The entity twin: its own key order and "Object" ---

TEST_F(SecurityRecordTest, EntityReadsAndWritesItsOwnOrder)
{
    // The keys are deliberately out of order, so the order checked below comes from the encoder
    // and not from the input. It differs from that of an event: EventCategory precedes Action, and
    // Severity comes after EventTime.
    const QByteArray input =
        R"({"Severity":"INFO","EventMessage":"m","Object":"o","ApplicationName":"A","ApplicationType":"App",)"
        R"("ApplicationVersion":"1","EventName":"e","EventCategory":"C","Action":"a","EventTime":"t"})";
    platform::Error error;
    const auto entity = SecurityLogEntity::decode(*SecurityRecordDecoder::fromJson(input), &error);
    ASSERT_TRUE(entity) << error.description.toStdString();
    EXPECT_FALSE(entity->SourceUser);

    SecurityRecordEncoder encoder;
    entity->encode(encoder);
    EXPECT_EQ(encoder.data(),
              QByteArray(R"({"ApplicationName":"A","ApplicationType":"App","ApplicationVersion":"1","EventName":"e",)"
                         R"("EventCategory":"C","Action":"a","Object":"o","EventTime":"t","Severity":"INFO",)"
                         R"("EventMessage":"m"})"));
}

// The event stores terms:7 under the key Objcet, while the entity requires Object, so the read
// stops with a missing key and the error text names it. The two formats are not interchangeable,
// and changing either spelling would change what can be read.
TEST_F(SecurityRecordTest, EntityCannotReadAnEventRecordWhoseObjectIsSpelledObjcet)
{
    auto event = AcceptAgreementEvent::initWithType(QStringLiteral("terms"), QStringLiteral("7"), std::nullopt,
                                                    std::nullopt);
    platform::Error error;
    EXPECT_FALSE(SecurityLogEntity::decode(*SecurityRecordDecoder::fromJson(encoded(*event)), &error));
    EXPECT_EQ(error.code, SecurityRecordKeyNotFound);
    EXPECT_TRUE(error.description.contains(QStringLiteral("Object")));
}

// --- Permission kinds ---

TEST(SecurityPermissionTypeTest, RawValuesOutsideZeroToSixHaveNoKind)
{
    const std::pair<int, const char *> known[] = {{0, "location"}, {1, "photo"},    {2, "camera"}, {3, "microphone"},
                                                  {4, "contact"},  {5, "calendar"}, {6, "health"}};
    for (const auto &[raw, expectedWord] : known) {
        const auto type = securityPermissionTypeFromRawValue(raw);
        ASSERT_TRUE(type) << raw;
        EXPECT_EQ(rawValue(*type), raw);
        EXPECT_EQ(word(*type), QString::fromLatin1(expectedWord));
    }
    // -1 and 7 lie directly outside the range 0 to 6; the other two show that distant values are
    // refused as well, not wrapped or clamped into it.
    for (int raw : {-1, 7, 1000, std::numeric_limits<int>::min()})
        EXPECT_FALSE(securityPermissionTypeFromRawValue(raw)) << raw;
}

} // namespace
