/*
 * Lets network tests run against a local service, with fakes for sign-in, alerts and URL opening
 * that record what they are given. SetUp() points the app at the service and installs the fakes
 * before it configures the network library. A test hands onSuccess() and onFailure() to a client,
 * waits with waitForResult() or waitForRequests(), then reads the shared ClientResult. TearDown()
 * drains events before it takes the fakes away.
 */
#pragma once

#include "app/base/AppSettings.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "app/services/network/UrlOpener.h"

#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Dispatch.h"
#include "tests/app/services/network/RecordingUrlOpener.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kova::test {

// A signed-in user whose token the test controls.
class FakeAuthorization : public AuthorizationProvider
{
public:
    enum class Refresh { Succeed, Fail };

    // Doubles as the signed-in state: an empty map means signed out, which is how signOut() works.
    QVariantMap header{{QStringLiteral("Authorization"), QStringLiteral("Bearer old")}};
    Refresh mode = Refresh::Succeed;
    QString freshToken = QStringLiteral("Bearer fresh");
    platform::Error refreshError = platform::Error::make(QStringLiteral("signon"), 42, QStringLiteral("refresh failed"));
    int refreshCalls = 0;
    QString pushToken;

    bool isLoggedIn() const override { return !header.isEmpty(); }
    QVariantMap authorizationHeader() const override { return header; }
    // The call is counted at once and the outcome is delivered through the main thread. The block
    // holds a plain this, so the fake must outlive it; the fixture keeps it in auth and drains
    // events before letting go.
    void refreshTokenWithCompletion(RefreshCompletion completion) override
    {
        ++refreshCalls;
        platform::Dispatch::runOnMainThread([this, completion] {
            if (mode == Refresh::Fail) {
                completion(refreshError);
                return;
            }
            // Replaced before the completion runs, so a request repeated from there already
            // carries the fresh token. A failed refresh leaves the old header in place.
            header.insert(QStringLiteral("Authorization"), freshToken);
            completion(std::nullopt);
        });
    }
    void setPushToken(const QString &token) override { pushToken = token; }
    void signOut() { header.clear(); }
};

// Records alerts without showing them or running an action, so a test can inspect the offered
// actions in shown.
class RecordingPresenter : public AlertPresenter
{
public:
    struct Shown
    {
        QString title;
        QString message;
        QList<Action> actions;
    };
    QList<Shown> shown;
    void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) override
    {
        shown << Shown{title, message, actions};
    }
};

// What a client handed its caller.
struct ClientResult
{
    // Successes and failures are counted separately, so a client that answers twice, or in both
    // ways, shows up as calls() above 1.
    int successes = 0;
    int failures = 0;
    QVariant object;
    std::optional<platform::Error> error;
    int calls() const { return successes + failures; }
};

// A fresh install pointed at a trusted local service, with a signed-in fake
// user and the network library configured as at start-up.
class AppNetworkTest : public ::testing::Test
{
protected:
    // Must be declared before trust, whose initializer uses it; members are built in declaration
    // order and destroyed in reverse.
    LocalService service;
    TrustLocalService trust{service};
    std::shared_ptr<FakeAuthorization> auth = std::make_shared<FakeAuthorization>();
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<ClientResult> result = std::make_shared<ClientResult>();

    void SetUp() override
    {
        // Stored data is cleared before the settings are reloaded, and the host is set after that,
        // so the reload can't undo it.
        resetAppData();
        AppSettings::reload();
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
        AuthorizationProvider::setCurrent(auth);
        AlertPresenter::setCurrent(presenter);
        UrlOpener::setCurrent(opener);
        AppNetworkSetup::setupNetworkSetting();
    }
    void TearDown() override
    {
        drainEvents();
        mvnetwork::MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr);
        AuthorizationProvider::setCurrent(nullptr);
        AlertPresenter::setCurrent(nullptr);
        UrlOpener::setCurrent(nullptr);
        AppSettings::reload();
    }

    QString apiUrl(const QString &path) const { return service.baseUrl() + path; }

    // Captures the shared result rather than the fixture, so a late callback still writes to a
    // live object.
    std::function<void(const QVariant &)> onSuccess() const
    {
        return [r = result](const QVariant &object) {
            ++r->successes;
            r->object = object;
        };
    }
    std::function<void(const platform::Error &)> onFailure() const
    {
        return [r = result](const platform::Error &error) {
            ++r->failures;
            r->error = error;
        };
    }
    // Returns at the first callback; a second one arriving later is not waited for.
    bool waitForResult() { return waitUntil([this] { return result->calls() > 0; }); }
    // Satisfied by more requests than asked for, so a test that needs an exact number has to check
    // it separately.
    bool waitForRequests(int count) { return waitUntil([this, count] { return service.requestCount() >= count; }); }

    // A body that does not parse, or is not a JSON object, gives an empty map instead of a
    // failure.
    static QVariantMap jsonBody(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }
};

inline ScriptedAnswer ok(const QVariantMap &body = {{QStringLiteral("success"), true}})
{
    return ScriptedAnswer::json(body);
}

inline ScriptedAnswer unauthorized()
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 401);
}

} // namespace kova::test
