#pragma once

#include "Quillon/SecurityEvent.h"

#include <exception>
#include <memory>
#include <optional>

namespace quillon {

// An exception as the log sees it: a name and an optional reason.
struct ExceptionDescription
{
    QString name;
    std::optional<QString> reason;
};

// "unhandle_exception" / "unhandle", outcome "ERROR", EventMessage the reason
// (absent without one), Objcet "Exception:" followed by the name.
class UnhandledExceptionEvent : public SecurityEvent
{
public:
    static std::shared_ptr<UnhandledExceptionEvent> initWithException(const ExceptionDescription &exception);
    // Named by the exception's dynamic type ("std::runtime_error"), reason what().
    static std::shared_ptr<UnhandledExceptionEvent> initWithException(const std::exception &exception);
    // For a terminate handler: std::current_exception(), which may be empty or
    // hold something that is not a std::exception (then named "unknown",
    // without a reason). Never throws the exception again to the caller.
    static std::shared_ptr<UnhandledExceptionEvent> initWithException(const std::exception_ptr &exception);

    static std::shared_ptr<UnhandledExceptionEvent> decode(const SecurityRecordDecoder &decoder,
                                                           platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SecurityEvent::SecurityEvent;
};

// The kinds that name the user an event concerns. SourceUser is set only by
// the kind's constructor and written after the base members when set.
class SourceUserSecurityEvent : public SecurityEvent
{
public:
    const std::optional<QString> &SourceUser() const { return m_sourceUser; }

    bool encode(SecurityRecordEncoder &encoder, platform::Error *error = nullptr) const override;

protected:
    using SecurityEvent::SecurityEvent;
    bool decodeMembers(const SecurityRecordDecoder &decoder, platform::Error *error) override;

    std::optional<QString> m_sourceUser;
};

// "accept_<type>" / "accept", outcome "SUCCESS", Objcet "<type>:<objectId>".
class AcceptAgreementEvent : public SourceUserSecurityEvent
{
public:
    static std::shared_ptr<AcceptAgreementEvent> initWithType(const QString &type, const QString &objectId,
                                                              const std::optional<QString> &message,
                                                              const std::optional<QString> &sourceUser);

    static std::shared_ptr<AcceptAgreementEvent> decode(const SecurityRecordDecoder &decoder,
                                                        platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SourceUserSecurityEvent::SourceUserSecurityEvent;
};

// "encrypt_<type>" / "encrypt", outcome "FAILURE". Has no source user.
class CryptographicfailuresEvent : public SecurityEvent
{
public:
    static std::shared_ptr<CryptographicfailuresEvent> initWithType(const QString &type, const QString &message);

    static std::shared_ptr<CryptographicfailuresEvent> decode(const SecurityRecordDecoder &decoder,
                                                              platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SecurityEvent::SecurityEvent;
};

// "retrieve_<permission word>" / "retrieve", no outcome. `type` is the raw
// value of a SecurityPermissionType; a value outside 0 to 6 is logged as
// "retrieve_unknown" rather than refused, so a caller's mistake still leaves
// a trace of the grant.
class RequestPermissionEvent : public SourceUserSecurityEvent
{
public:
    static std::shared_ptr<RequestPermissionEvent> initWithType(int type, const std::optional<QString> &message,
                                                                const std::optional<QString> &sourceUser);

    static std::shared_ptr<RequestPermissionEvent> decode(const SecurityRecordDecoder &decoder,
                                                          platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SourceUserSecurityEvent::SourceUserSecurityEvent;
};

// "create_key" / "create", no outcome.
class CreateEncryptionKeyEvent : public SourceUserSecurityEvent
{
public:
    static std::shared_ptr<CreateEncryptionKeyEvent> initWithMessage(const std::optional<QString> &message,
                                                                     const std::optional<QString> &sourceUser);

    static std::shared_ptr<CreateEncryptionKeyEvent> decode(const SecurityRecordDecoder &decoder,
                                                            platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SourceUserSecurityEvent::SourceUserSecurityEvent;
};

// "use_key" / "use", no outcome.
class DataEncryptionEvent : public SourceUserSecurityEvent
{
public:
    static std::shared_ptr<DataEncryptionEvent> initWithMessage(const std::optional<QString> &message,
                                                                const std::optional<QString> &sourceUser);

    static std::shared_ptr<DataEncryptionEvent> decode(const SecurityRecordDecoder &decoder,
                                                       platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SourceUserSecurityEvent::SourceUserSecurityEvent;
};

// "validate_input" / "validate", outcome "FAILURE".
class InputValidationFailureEvent : public SourceUserSecurityEvent
{
public:
    static std::shared_ptr<InputValidationFailureEvent> initWithMessage(const std::optional<QString> &message,
                                                                        const std::optional<QString> &sourceUser);

    static std::shared_ptr<InputValidationFailureEvent> decode(const SecurityRecordDecoder &decoder,
                                                               platform::Error *error = nullptr);

private:
    friend class SecurityEvent;
    using SourceUserSecurityEvent::SourceUserSecurityEvent;
};

} // namespace quillon
