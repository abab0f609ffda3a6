#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform::contacts {

// One person of the address book.
struct Contact
{
    QString recordId; // stable within the address book
    QString firstName;
    QString lastName;
    QStringList emails;
};

// Whether the app may read the address book: 0 not yet asked, 1 granted,
// 2 denied.
enum class AccessState { NotDetermined = 0, Granted = 1, Denied = 2 };

// Where the contacts come from. readAll() runs on a worker thread.
class AddressBookBackend
{
public:
    virtual ~AddressBookBackend() = default;
    virtual std::variant<QList<Contact>, platform::Error> readAll() = 0;
};

// The desktop's address book. A desktop has no system permission for it,
// so access is our own consent prompt, asked once and kept in the
// preferences. Contacts are read from Evolution Data Server (through
// libebook) when its address-book service is on the session bus; without
// it the read fails with a described error. Tests install a backend.
// Main thread only; completions run on the main thread, never inside the
// call that asked.
namespace AddressBook {

inline const QString kErrorDomain = QStringLiteral("KovaContactsErrorDomain");
enum ErrorCode { ErrorAccessNotGranted = 1, ErrorNoAddressBook = 2, ErrorReadFailed = 3 };
// The preference that keeps the user's answer (1 granted, 2 denied).
inline const QString kAccessPreferenceKey = QStringLiteral("KovaContactsAccessState");
inline const QString kAllowTitle = QStringLiteral("OK");
inline const QString kDenyTitle = QStringLiteral("Don't Allow");

AccessState accessState();

// Granted or not. Not yet asked: shows the consent prompt (one, however
// many ask while it shows) and keeps the answer; asked before: answers the
// kept choice.
void requestAccess(std::function<void(bool granted)> completion);

// The user's own choice, made in the app's settings (the desktop has no
// system settings page for it): kept like an answer to the prompt.
void setAccessGranted(bool granted);

// Every contact, sorted by first name and then last name; or an error:
// access not granted, no address book service, or the service's failure.
void readContacts(
    std::function<void(const QList<Contact> &contacts, const std::optional<platform::Error> &error)> completion);

// The backend reads come from; null restores the desktop's.
void setBackendForTesting(std::shared_ptr<AddressBookBackend> backend);

} // namespace AddressBook

} // namespace platform::contacts
