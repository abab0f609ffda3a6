/*
 * Runs the contacts API against a backend held in memory: consent is asked once and stored, reads
 * come back sorted, and failures carry a described error. Tests start from cleared app data, and
 * grant writes the stored answer directly where the prompt is not the subject. Reads are answered
 * on a later turn of the event loop, so a test makes the call and then lets settleUntil run the
 * loop until the callback has fired. The last test removes the fake and reads with an unreachable
 * session bus.
 */
#include "platform/contacts/AddressBook.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/views/AlertController.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::contacts;

namespace {

// An address book in memory that answers what the test put in it, or fails.
class FakeAddressBook : public AddressBookBackend
{
public:
    QList<Contact> contacts;
    std::optional<platform::Error> error;
    std::variant<QList<Contact>, platform::Error> readAll() override
    {
        // An error wins over contacts, so a test can set both.
        if (error)
            return *error;
        return contacts;
    }
};

QList<platform::ui::AlertController *> prompts()
{
    return platform::ui::AlertController::visibleControllers();
}

bool mapped(const QByteArray &library)
{
    // Linux lists the files mapped into the process here. If it cannot be opened the answer is
    // false, the same as for a library that is not loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool settleUntil(const std::function<bool()> &done)
{
    // Runs the event loop while waiting, without which queued callbacks would not arrive; returns
    // false if five seconds pass first.
    return QTest::qWaitFor(done, 5000);
}

class AddressBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        AddressBook::setBackendForTesting(fake);
    }
    void TearDown() override
    {
        // A prompt left open would reach into the next test, so it is refused while the fake is
        // still in place. The press stores a denial, which the next SetUp clears.
        for (auto *prompt : prompts())
            prompt->pressActionWithTitle(AddressBook::kDenyTitle);
        AddressBook::setBackendForTesting(nullptr);
        QCoreApplication::processEvents();
    }
    void grant() { platform::UserDefaults::standard().setInteger(1, AddressBook::kAccessPreferenceKey); }

    struct Read
    {
        QList<Contact> contacts;
        std::optional<platform::Error> error;
    };
    // Returns nothing if the callback does not come in time, so callers assert has_value before
    // looking inside.
    std::optional<Read> read()
    {
        std::optional<Read> got;
        AddressBook::readContacts([&](const QList<Contact> &contacts, const std::optional<platform::Error> &error) {
            got = Read{contacts, error};
        });
        EXPECT_FALSE(got.has_value()) << "answered later, never inside the call";
        EXPECT_TRUE(settleUntil([&] { return got.has_value(); }));
        return got;
    }

    // Shared with AddressBook, so contacts or an error set on it after SetUp are what the next
    // read gets.
    std::shared_ptr<FakeAddressBook> fake = std::make_shared<FakeAddressBook>();
};

struct ConsentCase
{
    const char *name;
    QString press;
    bool granted;
    AccessState state;
};

class AddressBookConsent : public AddressBookTest, public ::testing::WithParamInterface<ConsentCase>
{
};

// The first request asks once, however many wait; the answer is kept and
// later requests get it without asking.
TEST_P(AddressBookConsent, TheAnswerIsAskedOnceAndKept)
{
    const ConsentCase &c = GetParam();
    EXPECT_EQ(AddressBook::accessState(), AccessState::NotDetermined);
    QList<bool> answers;
    // Both requests are made before the event loop runs, so they end up waiting on the same
    // prompt.
    AddressBook::requestAccess([&](bool granted) { answers << granted; });
    AddressBook::requestAccess([&](bool granted) { answers << granted; });
    ASSERT_TRUE(settleUntil([] { return !prompts().isEmpty(); }));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first()->title().contains(QStringLiteral("Would Like to Access Your Contacts")));
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(prompts().first()->pressActionWithTitle(c.press));
    // No turn of the event loop lies between the press and this check: both waiting callers are
    // answered within the press itself.
    EXPECT_EQ(answers, (QList<bool>{c.granted, c.granted}));
    EXPECT_EQ(AddressBook::accessState(), c.state);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(AddressBook::kAccessPreferenceKey), qint64(c.state));

    // With an answer stored there is no press to wait for, yet the callback must still come later,
    // so the count stays at 2 until the loop runs.
    AddressBook::requestAccess([&](bool granted) { answers << granted; });
    EXPECT_EQ(answers.size(), 2) << "answered on a later turn";
    ASSERT_TRUE(settleUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers.last(), c.granted);
    EXPECT_TRUE(prompts().isEmpty()) << "asked only once";
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressBookConsent,
                         ::testing::Values(ConsentCase{"Allowed", AddressBook::kAllowTitle, true, AccessState::Granted},
                                           ConsentCase{"Refused", AddressBook::kDenyTitle, false, AccessState::Denied}),
                         [](const auto &info) { return std::string(info.param.name); });

// Contacts come sorted by first and then last name, with every address.
TEST_F(AddressBookTest, ReadsContactsSortedByName)
{
    grant();
    // The empty name sorts before Ana, and the two Anas are split by last name, Berg before Reyes,
    // so the ids come back as 4, 2, 1, 3.
    fake->contacts = {
        {QStringLiteral("3"), QStringLiteral("Sam"), QStringLiteral("Ortiz"), {QStringLiteral("sam@o.example")}},
        {QStringLiteral("1"),
         QStringLiteral("Ana"),
         QStringLiteral("Reyes"),
         {QStringLiteral("ana@r.example"), QStringLiteral("ana.work@r.example")}},
        {QStringLiteral("2"), QStringLiteral("Ana"), QStringLiteral("Berg"), {}},
        {QStringLiteral("4"), QString(), QString(), {QStringLiteral("nameless@x.example")}},
    };
    const auto got = read();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->error.has_value());
    QStringList order;
    for (const Contact &contact : got->contacts)
        order << contact.recordId;
    EXPECT_EQ(order, (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    // Index 2 is the contact with id 1. If the list is short, value gives a default contact and
    // the check fails, where at would be out of range.
    EXPECT_EQ(got->contacts.value(2).emails,
              (QStringList{QStringLiteral("ana@r.example"), QStringLiteral("ana.work@r.example")}));
}

struct ReadFailureCase
{
    const char *name;
    bool granted;
    bool backendFails;
    int code;
};

class AddressBookReadFailure : public AddressBookTest, public ::testing::WithParamInterface<ReadFailureCase>
{
};

TEST_P(AddressBookReadFailure, FailsWithADescribedError)
{
    const ReadFailureCase &c = GetParam();
    if (c.granted)
        grant();
    // Filled in for both cases, so the empty list checked at the end shows that contacts are
    // withheld, not merely absent.
    fake->contacts = {{QStringLiteral("1"), QStringLiteral("Ana"), QString(), {QStringLiteral("a@x.example")}}};
    if (c.backendFails)
        fake->error = platform::Error::make(AddressBook::kErrorDomain, AddressBook::ErrorReadFailed,
                                            QStringLiteral("The address book could not be read"));
    const auto got = read();
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->error.has_value());
    EXPECT_EQ(got->error->domain, AddressBook::kErrorDomain);
    EXPECT_EQ(got->error->code, c.code);
    EXPECT_FALSE(got->error->description.isEmpty());
    EXPECT_TRUE(got->contacts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressBookReadFailure,
                         ::testing::Values(ReadFailureCase{"NotAllowed", false, false,
                                                           AddressBook::ErrorAccessNotGranted},
                                           ReadFailureCase{"BackendFails", true, true, AddressBook::ErrorReadFailed}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without the address book service on the session bus the read fails. The
// desktop's address book libraries (some forty, with their own start-up
// work) are mapped only by the first read, not by linking the address book.
TEST_F(AddressBookTest, NoServiceOnTheBusFails)
{
    grant();
    AddressBook::setBackendForTesting(nullptr);
    // Has to come before read, which loads the library; the other reads in this file go through
    // the fake.
    EXPECT_FALSE(mapped("libebook-1.2")) << "the desktop address book was loaded at start";
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kova-no-bus");
    const auto got = read();
#ifdef KOVA_CONTACTS_HAS_EDS
    EXPECT_TRUE(mapped("libebook-1.2")) << "the read did not load the desktop address book";
#endif
    // A null array means the variable was unset, an empty one that it was set to nothing.
    // Restoring comes before the ASSERT lines, because a failing ASSERT leaves the function at
    // once and later tests would keep the dead address.
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->error.has_value());
    EXPECT_EQ(got->error->code, AddressBook::ErrorNoAddressBook);
}

} // namespace
