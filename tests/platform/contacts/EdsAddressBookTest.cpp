// GLib's headers use a name that Qt's keyword macro takes (the test
// support header, forced in first, has defined it).
#ifdef KOVA_CONTACTS_HAS_EDS
#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#pragma pop_macro("signals")
#endif

#include "platform/contacts/AddressBook.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::contacts;

namespace {

// Evolution Data Server on a private session bus (started by the bus when
// asked for), with the hand-written fixture in its built-in address book.
class EdsAddressBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
#ifndef KOVA_CONTACTS_HAS_EDS
        s_skip = "built without libebook (package libebook1.2-dev)";
#else
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (dbus.isEmpty()) {
            s_skip = "needs dbus-daemon (package dbus-daemon)";
            return;
        }
        s_bus = new QProcess;
        s_bus->setStandardErrorFile(QProcess::nullDevice());
        s_bus->start(dbus,
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!s_bus->waitForStarted() || !s_bus->waitForReadyRead(10000)) {
            s_skip = "dbus-daemon did not start";
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_bus->readLine().trimmed());
        s_skip = addFixture();
#endif
    }

    // The bus going away closes the shared connection; the app lives on
    // (the address book keeps the connection from ending the process).
    static void TearDownTestSuite()
    {
        if (s_bus) {
            s_bus->kill();
            s_bus->waitForFinished();
            delete s_bus;
            s_bus = nullptr;
        }
#ifdef KOVA_CONTACTS_HAS_EDS
        if (s_connection) {
            EXPECT_TRUE(QTest::qWaitFor([] { return g_dbus_connection_is_closed(s_connection); }, 10000));
            QCoreApplication::processEvents();
            g_object_unref(s_connection);
            s_connection = nullptr;
        }
#endif
    }

#ifdef KOVA_CONTACTS_HAS_EDS
    // Puts the fixture into the built-in address book; the reason to skip
    // when the service cannot be reached.
    static std::string addFixture()
    {
        QFile file(QStringLiteral(KOVA_CONTACTS_FIXTURE));
        if (!file.open(QIODevice::ReadOnly))
            return "the contacts fixture is missing";
        GError *error = nullptr;
        // The process's shared connection, watched when the bus goes away.
        s_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            const std::string why = std::string("Evolution Data Server is not installed or did not start: ") +
                                    (error ? error->message : "no registry");
            g_clear_error(&error);
            return why;
        }
        ESource *source = e_source_registry_ref_builtin_address_book(registry);
        EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
        g_object_unref(source);
        g_object_unref(registry);
        if (!client) {
            const std::string why = std::string("the address book did not open: ") + (error ? error->message : "");
            g_clear_error(&error);
            return why;
        }
        GSList *cards = nullptr;
        const QByteArray text = file.readAll();
        for (int start = 0; (start = text.indexOf("BEGIN:VCARD", start)) >= 0;) {
            const int end = text.indexOf("END:VCARD", start) + int(qstrlen("END:VCARD"));
            cards = g_slist_append(cards, e_contact_new_from_vcard(text.mid(start, end - start).constData()));
            start = end;
        }
        const gboolean added = e_book_client_add_contacts_sync(E_BOOK_CLIENT(client), cards, E_BOOK_OPERATION_FLAG_NONE,
                                                               nullptr, nullptr, &error);
        g_slist_free_full(cards, g_object_unref);
        g_object_unref(client);
        if (!added) {
            const std::string why = std::string("the fixture was not stored: ") + (error ? error->message : "");
            g_clear_error(&error);
            return why;
        }
        return {};
    }
#endif

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        AddressBook::setBackendForTesting(nullptr);
        platform::UserDefaults::standard().setInteger(1, AddressBook::kAccessPreferenceKey);
    }

    static inline QProcess *s_bus = nullptr;
#ifdef KOVA_CONTACTS_HAS_EDS
    static inline GDBusConnection *s_connection = nullptr;
#endif
    static inline std::string s_skip;
};

// The desktop's address book reads every card: names (missing ones empty)
// and all addresses, sorted by first and then last name.
TEST_F(EdsAddressBook, ReadsTheFixtureThroughTheService)
{
    std::optional<std::pair<QList<Contact>, std::optional<platform::Error>>> got;
    AddressBook::readContacts([&](const QList<Contact> &contacts, const std::optional<platform::Error> &error) {
        got.emplace(contacts, error);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
    ASSERT_FALSE(got->second.has_value()) << qPrintable(got->second->description);
    QStringList seen;
    for (const Contact &contact : got->first)
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(contact.recordId, contact.firstName, contact.lastName, contact.emails.join(QLatin1Char(',')));
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("kova-fixture-2|||runner@nameless.example"),
                        QStringLiteral("kova-fixture-3|Ana|Berg|"),
                        QStringLiteral("kova-fixture-1|Ana|Reyes|ana@reyes.example,ana.reyes@work.example"),
                        QStringLiteral("kova-fixture-4|Sam|Ortiz|sam@ortiz.example,sam.o@club.example,s@ortiz.example"),
                    }));
}

} // namespace
