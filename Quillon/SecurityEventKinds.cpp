/*
 * Builds the concrete kinds of security event and reads them back from records. Each factory
 * passes a fixed or composed event name and action to the base constructor, which supplies the
 * common defaults, then sets the optional fields that kind uses and returns the event as a shared
 * pointer. Kinds that concern a user share one intermediate class, which adds the source user
 * after the base members in both encoding and decoding. The exception factories funnel into a
 * single one that takes a name and an optional reason.
 */
#include "Quillon/SecurityEventKinds.h"

#include "Quillon/SecurityLogKey.h"
#include "Quillon/SecurityPermissionType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace quillon {

namespace {

// Turns a type's mangled name into readable text. Under the Itanium ABI, "St13runtime_error"
// becomes "std::runtime_error".
QString typeName(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw name is used, so the event still names its type. The text is
    // copied into the QString before the buffer is released.
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    // __cxa_demangle allocates its result with malloc, so it has to go back through free and not
    // delete; free accepts the null pointer left by a failure.
    std::free(demangled);
    return name;
}

} // namespace

// SourceUserSecurityEvent

bool SourceUserSecurityEvent::encode(SecurityRecordEncoder &encoder, platform::Error *error) const
{
    // The base part goes first, which places the source user last in the record; if the base part
    // fails, the source user is never tried. An unset user adds no key.
    return SecurityEvent::encode(encoder, error)
        && encoder.encodeIfPresent(m_sourceUser, SecurityLogKey::key_source_user, error);
}

bool SourceUserSecurityEvent::decodeMembers(const SecurityRecordDecoder &decoder, platform::Error *error)
{
    // Keeps the same order as encode(). The user is read only after the base members succeeded.
    return SecurityEvent::decodeMembers(decoder, error)
        && decoder.decodeIfPresent(SecurityLogKey::key_source_user, m_sourceUser, error);
}

// UnhandledExceptionEvent

std::shared_ptr<UnhandledExceptionEvent>
UnhandledExceptionEvent::initWithException(const ExceptionDescription &exception)
{
    // The inherited constructor is protected, so std::make_shared could not call it; the kinds use
    // new inside their own static members instead.
    std::shared_ptr<UnhandledExceptionEvent> event(
        new UnhandledExceptionEvent(QStringLiteral("unhandle_exception"), QStringLiteral("unhandle")));
    // An exception without a reason leaves EventMessage unset, and the record then has no such
    // key.
    event->EventMessage = exception.reason;
    event->Objcet = QStringLiteral("Exception:") + exception.name;
    event->EventOutcome = QStringLiteral("ERROR");
    return event;
}

std::shared_ptr<UnhandledExceptionEvent> UnhandledExceptionEvent::initWithException(const std::exception &exception)
{
    const char *what = exception.what();
    // typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
    // passed as std::exception keeps its own name. A null what() becomes "no reason", while an
    // empty text stays a reason and is written as such.
    return initWithException(ExceptionDescription{
        typeName(typeid(exception)),
        what ? std::optional<QString>(QString::fromUtf8(what)) : std::nullopt});
}

std::shared_ptr<UnhandledExceptionEvent>
UnhandledExceptionEvent::initWithException(const std::exception_ptr &exception)
{
    // Rethrowing an empty exception_ptr is undefined behaviour, so that case skips straight to the
    // "unknown" event below.
    if (exception) {
        try {
            // Rethrowing and catching at once is the standard way to see what an exception_ptr
            // holds. The catch by reference avoids slicing, which the lookup of the dynamic type
            // depends on.
            std::rethrow_exception(exception);
        } catch (const std::exception &e) {
            return initWithException(e);
        } catch (...) {
        }
    }
    // Shared end for an empty pointer and for a thrown value that is no std::exception, such as
    // the int in "throw 42".
    return initWithException(ExceptionDescription{QStringLiteral("unknown"), std::nullopt});
}

std::shared_ptr<UnhandledExceptionEvent> UnhandledExceptionEvent::decode(const SecurityRecordDecoder &decoder,
                                                                         platform::Error *error)
{
    // The template argument selects the type to build. The record's EventName replaces the empty
    // initial one and is not compared with the kind, so the caller must choose the decode() that
    // fits the record.
    return decodeAs<UnhandledExceptionEvent>(decoder, error);
}

// AcceptAgreementEvent

std::shared_ptr<AcceptAgreementEvent> AcceptAgreementEvent::initWithType(const QString &type, const QString &objectId,
                                                                         const std::optional<QString> &message,
                                                                         const std::optional<QString> &sourceUser)
{
    // With type "terms" and objectId "42", the event name is "accept_terms" and Objcet becomes
    // "terms:42".
    std::shared_ptr<AcceptAgreementEvent> event(
        new AcceptAgreementEvent(QStringLiteral("accept_") + type, QStringLiteral("accept")));
    event->EventMessage = message;
    event->Objcet = type + QLatin1Char(':') + objectId;
    event->m_sourceUser = sourceUser;
    event->EventOutcome = QStringLiteral("SUCCESS");
    return event;
}

std::shared_ptr<AcceptAgreementEvent> AcceptAgreementEvent::decode(const SecurityRecordDecoder &decoder,
                                                                   platform::Error *error)
{
    return decodeAs<AcceptAgreementEvent>(decoder, error);
}

// CryptographicfailuresEvent

std::shared_ptr<CryptographicfailuresEvent> CryptographicfailuresEvent::initWithType(const QString &type,
                                                                                     const QString &message)
{
    std::shared_ptr<CryptographicfailuresEvent> event(
        new CryptographicfailuresEvent(QStringLiteral("encrypt_") + type, QStringLiteral("encrypt")));
    // The message is a plain string here, so EventMessage always holds a value and even an empty
    // text reaches the record.
    event->EventMessage = message;
    event->EventOutcome = QStringLiteral("FAILURE");
    return event;
}

std::shared_ptr<CryptographicfailuresEvent> CryptographicfailuresEvent::decode(const SecurityRecordDecoder &decoder,
                                                                               platform::Error *error)
{
    // This kind adds no members, so the inherited decodeMembers() reads the base ones and a source
    // user in the record is not picked up.
    return decodeAs<CryptographicfailuresEvent>(decoder, error);
}

// RequestPermissionEvent

std::shared_ptr<RequestPermissionEvent> RequestPermissionEvent::initWithType(int type,
                                                                             const std::optional<QString> &message,
                                                                             const std::optional<QString> &sourceUser)
{
    // The raw number is converted first, and the optional is only dereferenced when it matched a
    // permission. A type of 9 has no match and gives "retrieve_unknown".
    const std::optional<SecurityPermissionType> permission = securityPermissionTypeFromRawValue(type);
    const QString permissionWord = permission ? word(*permission) : QStringLiteral("unknown");
    std::shared_ptr<RequestPermissionEvent> event(
        new RequestPermissionEvent(QStringLiteral("retrieve_") + permissionWord, QStringLiteral("retrieve")));
    // EventOutcome is left unset, so a record of this kind has no outcome unless a caller adds one
    // before logging.
    event->EventMessage = message;
    event->m_sourceUser = sourceUser;
    return event;
}

std::shared_ptr<RequestPermissionEvent> RequestPermissionEvent::decode(const SecurityRecordDecoder &decoder,
                                                                       platform::Error *error)
{
    return decodeAs<RequestPermissionEvent>(decoder, error);
}

// CreateEncryptionKeyEvent

std::shared_ptr<CreateEncryptionKeyEvent>
CreateEncryptionKeyEvent::initWithMessage(const std::optional<QString> &message,
                                          const std::optional<QString> &sourceUser)
{
    // Name and action are fixed, so the message and the source user are the only details that tell
    // two such events apart, besides the common fields.
    std::shared_ptr<CreateEncryptionKeyEvent> event(
        new CreateEncryptionKeyEvent(QStringLiteral("create_key"), QStringLiteral("create")));
    event->EventMessage = message;
    event->m_sourceUser = sourceUser;
    return event;
}

std::shared_ptr<CreateEncryptionKeyEvent> CreateEncryptionKeyEvent::decode(const SecurityRecordDecoder &decoder,
                                                                           platform::Error *error)
{
    return decodeAs<CreateEncryptionKeyEvent>(decoder, error);
}

// DataEncryptionEvent

std::shared_ptr<DataEncryptionEvent> DataEncryptionEvent::initWithMessage(const std::optional<QString> &message,
                                                                          const std::optional<QString> &sourceUser)
{
    // Differs from the key creation event only in its name and action; here too no outcome is set.
    std::shared_ptr<DataEncryptionEvent> event(
        new DataEncryptionEvent(QStringLiteral("use_key"), QStringLiteral("use")));
    event->EventMessage = message;
    event->m_sourceUser = sourceUser;
    return event;
}

std::shared_ptr<DataEncryptionEvent> DataEncryptionEvent::decode(const SecurityRecordDecoder &decoder,
                                                                 platform::Error *error)
{
    return decodeAs<DataEncryptionEvent>(decoder, error);
}

// InputValidationFailureEvent

std::shared_ptr<InputValidationFailureEvent>
InputValidationFailureEvent::initWithMessage(const std::optional<QString> &message,
                                             const std::optional<QString> &sourceUser)
{
    std::shared_ptr<InputValidationFailureEvent> event(
        new InputValidationFailureEvent(QStringLiteral("validate_input"), QStringLiteral("validate")));
    event->EventMessage = message;
    event->m_sourceUser = sourceUser;
    // Unlike the two key events, this kind states an outcome, because it is only meant for input
    // that was rejected.
    event->EventOutcome = QStringLiteral("FAILURE");
    return event;
}

std::shared_ptr<InputValidationFailureEvent>
InputValidationFailureEvent::decode(const SecurityRecordDecoder &decoder, platform::Error *error)
{
    // Goes through the source user class's decodeMembers(), so the user is restored along with the
    // base members.
    return decodeAs<InputValidationFailureEvent>(decoder, error);
}

} // namespace quillon
