/*
 * Keeps the user's consent to contact access as a number in the preferences and reads the contacts
 * once it is granted. A consent request either gets the stored answer or joins a queue that a
 * single prompt settles for all who wait. A read checks consent, picks a backend, runs it on the
 * global thread pool and hands the result to the main thread, where it is sorted and delivered.
 * The queue and the test backend are function-local statics without a lock, so callers must stay
 * on the main thread.
 */
#include "platform/contacts/AddressBook.h"

#include "platform/contacts/DesktopAddressBookBackend.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/AlertController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>

#include <algorithm>

namespace platform::contacts::AddressBook {

namespace {

std::shared_ptr<AddressBookBackend> &testBackend()
{
    static std::shared_ptr<AddressBookBackend> backend;
    return backend;
}

// Completions waiting for the prompt on screen; empty while none shows.
QList<std::function<void(bool)>> &waitingForPrompt()
{
    static QList<std::function<void(bool)>> waiting;
    return waiting;
}

void answerPrompt(bool granted)
{
    UserDefaults::standard().setInteger(qint64(granted ? AccessState::Granted : AccessState::Denied),
                                        kAccessPreferenceKey);
    // The queue is emptied before the completions run, so one that calls requestAccess again
    // cannot alter the list being iterated. The answer is stored first, so such a call finds it
    // settled.
    const auto waiting = std::exchange(waitingForPrompt(), {});
    for (const auto &completion : waiting) {
        if (completion)
            completion(granted);
    }
}

QString appName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Bob Adams sorts after Ann Young, since last names matter only when the first names compare
// equal.
bool byName(const Contact &a, const Contact &b)
{
    const int first = a.firstName.localeAwareCompare(b.firstName);
    if (first != 0)
        return first < 0;
    return a.lastName.localeAwareCompare(b.lastName) < 0;
}

} // namespace

AccessState accessState()
{
    switch (UserDefaults::standard().integerForKey(kAccessPreferenceKey)) {
    case 1:
        return AccessState::Granted;
    case 2:
        return AccessState::Denied;
    // Any other stored number, such as 0 or 7, counts as not yet asked.
    default:
        return AccessState::NotDetermined;
    }
}

void requestAccess(std::function<void(bool granted)> completion)
{
    const AccessState state = accessState();
    if (state != AccessState::NotDetermined) {
        Dispatch::runOnMainThread([completion, granted = state == AccessState::Granted] {
            if (completion)
                completion(granted);
        });
        return;
    }
    // Must be read before the append, after which the queue is never empty. A second request made
    // while the first waits just joins it and opens no second prompt.
    const bool showing = !waitingForPrompt().isEmpty();
    waitingForPrompt().append(std::move(completion));
    if (showing)
        return;
    Dispatch::runOnMainThread([] {
        auto *prompt = new platform::ui::AlertController(
            QStringLiteral("\u201C%1\u201D Would Like to Access Your Contacts").arg(appName()),
            QStringLiteral("Your contacts' names and e-mail addresses are read on this computer to find and "
                           "invite friends."));
        prompt->addAction({kDenyTitle, platform::ui::AlertActionStyle::Cancel, [] { answerPrompt(false); }});
        prompt->addAction({kAllowTitle, platform::ui::AlertActionStyle::Default, [] { answerPrompt(true); }});
        prompt->show();
    });
}

void setAccessGranted(bool granted)
{
    UserDefaults::standard().setInteger(qint64(granted ? AccessState::Granted : AccessState::Denied),
                                        kAccessPreferenceKey);
}

void readContacts(std::function<void(const QList<Contact> &, const std::optional<platform::Error> &)> completion)
{
    const auto fail = [completion](int code, const QString &description) {
        Dispatch::runOnMainThread([completion, error = platform::Error::make(kErrorDomain, code, description)] {
            if (completion)
                completion({}, error);
        });
    };
    // Consent is checked before a backend is sought, so a refused read reports
    // ErrorAccessNotGranted even when there is no address book either.
    if (accessState() != AccessState::Granted) {
        fail(ErrorAccessNotGranted, QStringLiteral("Access to your contacts has not been allowed."));
        return;
    }
    std::shared_ptr<AddressBookBackend> backend = testBackend();
    if (!backend)
        backend = DesktopAddressBookBackend::make();
    if (!backend) {
        fail(ErrorNoAddressBook, QStringLiteral("No address book service is running on this computer."));
        return;
    }
    // The captured shared_ptr keeps the backend alive until the read ends, even if
    // setBackendForTesting replaces it meanwhile.
    QThreadPool::globalInstance()->start([backend, completion] {
        auto result = backend->readAll();
        // The lambda is mutable so that the contact list can be moved out of the captured result
        // instead of copied.
        Dispatch::runOnMainThread([result = std::move(result), completion]() mutable {
            if (auto *error = std::get_if<platform::Error>(&result)) {
                if (completion)
                    completion({}, *error);
                return;
            }
            auto contacts = std::get<QList<Contact>>(std::move(result));
            // A stable sort leaves contacts with equal names in the order the backend gave them.
            std::stable_sort(contacts.begin(), contacts.end(), byName);
            if (completion)
                completion(contacts, std::nullopt);
        });
    });
}

void setBackendForTesting(std::shared_ptr<AddressBookBackend> backend)
{
    testBackend() = std::move(backend);
}

} // namespace platform::contacts::AddressBook
