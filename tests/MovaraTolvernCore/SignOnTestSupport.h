#pragma once

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTKeyChain.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernCore/MovaraTolvernBaseSignInClient.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/SignOnEndpoints.h"
#include "tests/support/TempHome.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kova::test {

using movaratolvern::MovaraTolvern;
using movaratolvern::MTToken;
using movaratolvern::MTTokenPtr;
using Outcome = std::optional<platform::Error>;

inline const QString kClientId = QStringLiteral("kova-client");

// A deployment whose mobile API is the local service.
class LocalConfigure : public movaratolvern::MovaraTolvernConfigure
{
public:
    LocalConfigure(const QString &mobileOrigin)
        : MovaraTolvernConfigure(kClientId, QStringLiteral("kova-test://callback")), m_mobile(mobileOrigin) {}
    QString tolvernBaseUrl() const override { return m_mobile; }
    QString mobileBaseUrl() const override { return m_mobile; }

private:
    QString m_mobile;
};

// A sign-in client whose sign-in the test scripts; sign-out is the real
// server revocation of the base client.
class ScriptedSignInClient : public movaratolvern::MovaraTolvernBaseSignInClient
{
public:
    using MovaraTolvernBaseSignInClient::MovaraTolvernBaseSignInClient;
    std::function<void(SignInCompletion)> onSignIn;
    int signOutCalls = 0;

    void signIn(SignInCompletion completion) override
    {
        if (onSignIn)
            onSignIn(std::move(completion));
        else
            MovaraTolvernBaseSignInClient::signIn(std::move(completion));
    }
    void signOut(SignOutCompletion completion) override
    {
        ++signOutCalls;
        MovaraTolvernBaseSignInClient::signOut(std::move(completion));
    }
};

class ScriptedClientFactory : public movaratolvern::MTSignInClientFactoryProtocol
{
public:
    std::shared_ptr<ScriptedSignInClient> lastClient;
    movaratolvern::MTSignInClientPtr createSignInClient(const movaratolvern::MovaraTolvernConfigurePtr &configure) override
    {
        lastClient = std::make_shared<ScriptedSignInClient>(configure);
        return lastClient;
    }
};

// Collects every log line of the process while a test runs, so a test can
// show that no credential ever reaches a log.
class LogCapture
{
public:
    LogCapture() { s_lines.clear(); s_previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { QMutexLocker lock(&s_mutex); return s_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&s_mutex);
        s_lines.append(message);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Fresh install, an empty keychain of its own, the local sign-on service
// trusted, and the facade forgotten. Tests compare tokens and headers with
// EXPECT_TRUE(a == b), never EXPECT_EQ, so a failure prints no credential.
class SignOnTest : public testing::Test
{
protected:
    SignOnTest() : trust(service), endpoints(service, kClientId) {}

    void SetUp() override
    {
        resetAppData();
        ASSERT_TRUE(keychainDir.isValid());
        platform::Keychain::useFileBackendForTests(keychainDir.path());
        MovaraTolvern::resetForTesting();
        configure = std::make_shared<LocalConfigure>(service.baseUrl());
        factory = std::make_shared<ScriptedClientFactory>();
    }

    void TearDown() override
    {
        // The answers are the endpoints' below: no request still in flight
        // may reach them once they are gone.
        service.stop();
        MovaraTolvern::resetForTesting();
        drainEvents();
        // Credentials of this service look like "at-1-...", "rt-2-...", "code-...".
        static const QRegularExpression secret(QStringLiteral("\\b(at|rt)-\\d+-|\\bcode-[0-9a-z]"));
        for (const QString &line : LogCapture::lines())
            EXPECT_FALSE(secret.match(line).hasMatch()) << "a credential reached the log";
        platform::Keychain::useFileBackendForTests(std::nullopt);
    }

    // Sets the facade up as a launch does, and lets the keychain's thread
    // restore the account.
    void setUpFacade()
    {
        MovaraTolvern::setupWithConfigure(configure, factory);
        MovaraTolvern::waitForKeychainForTesting();
    }
    ScriptedSignInClient &client() { return *factory->lastClient; }

    // Signs in as a sign-in client does: a token from the service, cached.
    MTTokenPtr signInWithServiceToken()
    {
        const MTTokenPtr token = MTToken::fromJsonObject(endpoints.issueToken());
        MovaraTolvern::cacheToken(token);
        MovaraTolvern::waitForKeychainForTesting();
        return token;
    }

    // The token in the keychain once the keychain work handed over is done.
    static MTTokenPtr cachedToken()
    {
        MovaraTolvern::waitForKeychainForTesting();
        const auto json = movaratolvern::MTKeyChain::load(movaratolvern::MTKeyChain::kTokenKey);
        return json ? MTToken::decode(*json) : nullptr;
    }

    // Whether the keychain holds the item once the keychain work handed
    // over is done.
    static bool keychainHolds(const QString &key)
    {
        MovaraTolvern::waitForKeychainForTesting();
        return movaratolvern::MTKeyChain::isKeyExisted(key);
    }

    static bool loggedInMarker() { return platform::UserDefaults::standard().boolForKey(QStringLiteral("MTLoggedInKey")); }

    LogCapture logs;
    QTemporaryDir keychainDir;
    LocalService service;
    TrustLocalService trust;
    SignOnEndpoints endpoints;
    std::shared_ptr<LocalConfigure> configure;
    std::shared_ptr<ScriptedClientFactory> factory;
};

} // namespace kova::test
