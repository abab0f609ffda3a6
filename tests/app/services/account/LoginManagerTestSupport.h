#pragma once

#include "app/base/AppSettings.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"

#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"
#include "platform/codec/Json.h"
#include "platform/keychain/Keychain.h"
#include "platform/network/TlsTrust.h"
#include "tests/MovaraTolvernCore/SignOnTestSupport.h"
#include "tests/app/program/startup/ServicesWiring.h"
#include "tests/service/UserEndpoints.h"

#include <QSet>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kova::test {

// The workout sync the manager starts after a sign-in.
class RecordingSync : public WorkoutSynchronizer
{
public:
    int calls = 0;
    void synchWorkoutsToServer() override { ++calls; }
};

struct LoggedEvent
{
    QString name;
    QVariantMap parameters;
};

// What one completion received.
struct Outcomes
{
    QList<std::optional<platform::Error>> received;
    LoginManager::Completion completion()
    {
        return [this](const std::optional<platform::Error> &error) { received << error; };
    }
};

// A fresh install with the app's LoginManager in front of the real sign-on
// core. The core's sign-on service and the app's mobile API run as two local
// services (one host in production; apart here so each simulation keeps its
// own routes). The user endpoints take every token except those the test
// marks expired.
class LoginManagerTest : public ::testing::Test
{
protected:
    LocalService signOnService;
    LocalService apiService;
    SignOnEndpoints signOn{signOnService, kClientId};
    UserEndpoints users;
    QTemporaryDir keychainDir;
    std::shared_ptr<ScriptedClientFactory> factory = std::make_shared<ScriptedClientFactory>();
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
    std::shared_ptr<QSet<QString>> expired = std::make_shared<QSet<QString>>();
    QList<LoggedEvent> events;
    LoginManager &manager = LoginManager::sharedInstance();

    void SetUp() override
    {
        // As the program's launch: the signed-in account and user are the
        // manager's, a finished run is uploaded through the web API.
        installServicesWiring();
        resetAppData();
        ASSERT_TRUE(keychainDir.isValid());
        platform::Keychain::useFileBackendForTests(keychainDir.path());
        platform::TlsTrust::setAdditionalCaCertificates(
            QSslCertificate::fromData(signOnService.caCertificatePem(), QSsl::Pem)
            + QSslCertificate::fromData(apiService.caCertificatePem(), QSsl::Pem));

        AppSettings::reload();
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(apiService.port()), AppSettings::kMobileApiHost);
        AppNetworkSetup::setupNetworkSetting();
        AuthorizationProvider::setCurrent(LoginManager::sharedPointer());

        users.setAuthorizationCheck([expired = expired](const QString &authorization) {
            return !expired->contains(authorization);
        });
        users.install(apiService);
        apiService.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/registerIos"),
                           ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}}));

        MovaraTolvern::resetForTesting();
        MovaraTolvern::setupWithConfigure(std::make_shared<LocalConfigure>(signOnService.baseUrl()), factory);
        MovaraTolvern::waitForKeychainForTesting();
        factory->lastClient->onSignIn = [this](auto completion) { signInAtService(std::move(completion)); };

        // The one manager outlives tests: start each signed out, without a
        // user or a push token.
        Outcomes cleared;
        manager.logoutWithCompletion(cleared.completion());
        ASSERT_EQ(cleared.received.size(), 1);
        ASSERT_FALSE(manager.loggedInUser());
        manager.setPushToken(QString());
        manager.setSyncWorkoutHelper(sync);
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            events << LoggedEvent{name, parameters};
        });
        drainEvents();
        signOnService.clearRequests();
    }

    void TearDown() override
    {
        // Answers call into this fixture (the expired tokens, the signed-on
        // users): no request still in flight may reach them once it is gone.
        apiService.stop();
        signOnService.stop();
        // A sign-in's keychain work answers on the main thread once done: it
        // must land in this test, not log its events into the next one's.
        MovaraTolvern::waitForKeychainForTesting();
        drainEvents();
        EventLogger::setSink(nullptr);
        manager.setSyncWorkoutHelper(nullptr);
        MovaraTolvern::resetForTesting();
        mvnetwork::MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr);
        AuthorizationProvider::setCurrent(nullptr);
        AppSettings::reload();
        platform::TlsTrust::setAdditionalCaCertificates({});
        platform::Keychain::useFileBackendForTests(std::nullopt);
    }

    // What the web sign-in does once the user has signed in: a token of the
    // service, handed to the facade on the main thread.
    void signInAtService(movaratolvern::MTSignInClientProtocol::SignInCompletion completion)
    {
        const MTTokenPtr token = MTToken::fromJsonObject(signOn.issueToken());
        platform::Dispatch::runOnMainThread([token, completion] { completion(token, std::nullopt); });
    }

    // Signed in at the core without the manager's sign-in steps, as after a
    // launch that restored a token.
    void restoreSignedIn() { MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken())); }

    QString currentAuthorization() const
    {
        return manager.authorizationHeader().value(QStringLiteral("Authorization")).toString();
    }

    // The load's outcome. One that does not answer in time fails the test;
    // its answer may still come later, into an outcome it shares.
    std::optional<platform::Error> loadUser()
    {
        auto outcomes = std::make_shared<Outcomes>();
        manager.getLoggedInUser([outcomes](const std::optional<platform::Error> &error) { outcomes->received << error; });
        EXPECT_TRUE(waitUntil([&] { return !outcomes->received.isEmpty(); }));
        return outcomes->received.value(0);
    }

    QList<RecordedRequest> apiRequests(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    const LoggedEvent *event(const QString &name) const
    {
        for (const LoggedEvent &logged : events) {
            if (logged.name == name)
                return &logged;
        }
        return nullptr;
    }
};

} // namespace kova::test
