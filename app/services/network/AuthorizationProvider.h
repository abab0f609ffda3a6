#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// What the web-API client base needs of the sign-in manager: whether a user
// is signed in, the header fields that carry the user's access token, a token
// refresh, and the push token to unregister at sign-out. The sign-in manager
// implements this and is installed with setCurrent() at start-up; until then
// (and in tests that install nothing) the signed-out provider answers.
//
// A provider whose credential field is not named "Authorization" must also
// register its names with platform::CredentialHeaderFields::setNames() at
// start-up, so that redirects of credential-carrying requests stay on their
// origin.
class AuthorizationProvider
{
public:
    using RefreshCompletion = std::function<void(const std::optional<platform::Error> &error)>;

    virtual ~AuthorizationProvider() = default;

    virtual bool isLoggedIn() const = 0;
    // Field name to value; empty when nobody is signed in. Read for every
    // request and again after each refresh, never kept by the client base.
    virtual QVariantMap authorizationHeader() const = 0;
    // Calls `completion` once, on the main thread: no error when a fresh
    // token is in place (authorizationHeader() then carries it), else the
    // refresh's error.
    virtual void refreshTokenWithCompletion(RefreshCompletion completion) = 0;
    virtual void setPushToken(const QString &token) = 0;
    // Who is signed in (the account the header's token was issued for);
    // empty when nobody is.
    virtual QString accountName() const { return QString(); }

    // The process-wide provider (never null); use on the main thread.
    static std::shared_ptr<AuthorizationProvider> current();
    // nullptr restores the signed-out provider.
    static void setCurrent(std::shared_ptr<AuthorizationProvider> provider);
};

// Nobody signed in: no header, and a refresh that always fails.
class SignedOutAuthorizationProvider : public AuthorizationProvider
{
public:
    static inline const QString kErrorDomain = QStringLiteral("kova.app.authorization");
    enum ErrorCode { NotSignedIn = 1 };

    bool isLoggedIn() const override { return false; }
    QVariantMap authorizationHeader() const override { return {}; }
    void refreshTokenWithCompletion(RefreshCompletion completion) override;
    void setPushToken(const QString &) override {}
};
