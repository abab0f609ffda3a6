// The module libKovaPlatformContactsEds.so, loaded by the address book's
// first read of the desktop's contacts. GLib's headers use names that Qt's
// keyword macros take; they come first, and this file is built without the
// shared precompiled header.
#include <libebook/libebook.h>

#include "platform/contacts/DesktopAddressBookBackend.h"

#include <QStringList>

namespace platform::contacts::DesktopAddressBookBackend {

namespace {

// The registry's well-known name starts with this (its version follows).
constexpr const char *kRegistryNamePrefix = "org.gnome.evolution.dataserver.Sources";

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

platform::Error failure(GError *error, const QString &what)
{
    const QString description =
        error && error->message ? QStringLiteral("%1: %2").arg(what, fromUtf8(error->message)) : what;
    if (error)
        g_error_free(error);
    return platform::Error::make(AddressBook::kErrorDomain, AddressBook::ErrorReadFailed, description);
}

// Whether a name of the registry is owned or can be started on the bus.
bool registryOnSessionBus()
{
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The process's shared session connection (libebook's too) would end
    // the app with SIGTERM when the bus goes away; the address book is not
    // worth that.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    bool found = false;
    for (const char *method : {"ListNames", "ListActivatableNames"}) {
        GVariant *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method, nullptr, G_VARIANT_TYPE("(as)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (!reply) {
            g_clear_error(&error);
            continue;
        }
        GVariantIter *names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar *name = nullptr;
        while (!found && g_variant_iter_next(names, "&s", &name))
            found = g_str_has_prefix(name, kRegistryNamePrefix);
        g_variant_iter_free(names);
        g_variant_unref(reply);
        if (found)
            break;
    }
    g_object_unref(bus);
    return found;
}

// Reads the built-in address book of the user's registry.
class EdsBackend : public AddressBookBackend
{
public:
    std::variant<QList<Contact>, platform::Error> readAll() override
    {
        GError *error = nullptr;
        ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry)
            return failure(error, QStringLiteral("The address book registry could not be reached"));
        ESource *source = e_source_registry_ref_builtin_address_book(registry);
        EClient *client = source ? e_book_client_connect_sync(source, guint32(-1), nullptr, &error) : nullptr;
        if (source)
            g_object_unref(source);
        g_object_unref(registry);
        if (!client)
            return failure(error, QStringLiteral("The address book could not be opened"));

        EBookQuery *query = e_book_query_any_field_contains("");
        gchar *sexp = e_book_query_to_string(query);
        e_book_query_unref(query);
        GSList *found = nullptr;
        const gboolean read = e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), sexp, &found, nullptr, &error);
        g_free(sexp);
        g_object_unref(client);
        if (!read)
            return failure(error, QStringLiteral("The address book could not be read"));

        QList<Contact> contacts;
        for (GSList *item = found; item; item = item->next) {
            EContact *person = E_CONTACT(item->data);
            Contact contact;
            contact.recordId = fromUtf8(static_cast<const char *>(e_contact_get_const(person, E_CONTACT_UID)));
            contact.firstName = fromUtf8(static_cast<const char *>(e_contact_get_const(person, E_CONTACT_GIVEN_NAME)));
            contact.lastName = fromUtf8(static_cast<const char *>(e_contact_get_const(person, E_CONTACT_FAMILY_NAME)));
            auto *emails = static_cast<GList *>(e_contact_get(person, E_CONTACT_EMAIL));
            for (GList *email = emails; email; email = email->next)
                contact.emails << fromUtf8(static_cast<const char *>(email->data));
            g_list_free_full(emails, g_free);
            contacts << contact;
        }
        g_slist_free_full(found, g_object_unref);
        return contacts;
    }
};

} // namespace

} // namespace platform::contacts::DesktopAddressBookBackend

// The module's one entry point (see DesktopAddressBookBackend.h).
extern "C" Q_DECL_EXPORT platform::contacts::AddressBookBackend *kova_make_eds_address_book_backend()
{
    using namespace platform::contacts::DesktopAddressBookBackend;
    if (!registryOnSessionBus())
        return nullptr;
    return new EdsBackend;
}
