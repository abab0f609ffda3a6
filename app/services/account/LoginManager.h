#pragma once

#include "app/services/account/MobileUser.h"
#include "app/services/account/UserNetworkHelper.h"
#include "app/services/account/WorkoutSynchronizer.h"
#include "app/services/network/AuthorizationProvider.h"

#include "MovaraTolvernCore/MTUser.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>

// The app's one door to the sign-on core. Whether the user is signed in, the
// user name and the authorization header are the core's own state, read on
// every call; this object adds the post-sign-in steps (push registration,
// loading the server's user record, workout sync, last login date) and holds
// that record in memory.
//
// The record lags behind the sign-in state: nil until a load succeeded, and
// still the last user after the core signed itself out (a refused token
// refresh). Gate on isLoggedIn(); treat a nil loggedInUser() as no user.
//
// It is the app's AuthorizationProvider: the client base takes every
// request's header and the token refresh on a 401 from it.
//
// Main thread only; the core and the network layer answer there. There are
// no in-progress guards: two sign-ins start two sign-ins at the core, and of
// two overlapping loads the later answer wins.
class LoginManager : public AuthorizationProvider, public std::enable_shared_from_this<LoginManager>
{
public:
    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    // The answer of the user load when the service says "success": false.
    static inline const QString kResponseErrorDomain = QStringLiteral("ResponseErrorDomain");

    // The one manager, made on first use (safely, even if first uses race)
    // and installed as the app's AuthorizationProvider at that moment.
    static LoginManager &sharedInstance();
    static std::shared_ptr<LoginManager> sharedPointer();

    bool isLoggedIn() const override;
    // The user name carried by the token; empty when signed out.
    QString userName() const;
    // The signed-in account: the user name while signed in, else empty.
    QString accountName() const override;
    // The sign-on user (with the person identifier the profile form sends).
    movaratolvern::MTUserPtr tolvernUser() const;
    // {"Authorization": "<type> <access token>"} when signed in; an empty
    // map, never a missing one, when signed out.
    QVariantMap authorizationHeader() const override;

    // Shows the core's web sign-in. A failure or cancellation reaches only
    // `completion` with the core's error. On success the push token is
    // registered, the user record loaded, the workout sync started and the
    // login date stored; `completion` gets no error once the load has ended,
    // whether it succeeded or not.
    void loginWithCompletion(Completion completion);
    // Signs out at the core. Only a clean sign-out drops the user record;
    // the push token, login date, public flag and local workouts stay.
    // Withdrawing the push registration is the caller's step, before this.
    void logoutWithCompletion(Completion completion);
    // Passed to the core; no error means authorizationHeader() now carries
    // the new token. A null completion still refreshes.
    void refreshTokenWithCompletion(RefreshCompletion completion) override;
    // Loads the server's record of the signed-in user into loggedInUser()
    // and stores its public flag. Errors: the network layer's, or
    // kResponseErrorDomain code 1 with the service's "errorString". A record
    // that arrives after a sign-out (or after a newer sign-in started) is
    // dropped and the completion gets the core's "not logged in" error.
    void getLoggedInUser(Completion completion);
    // Registers pushToken() with the push service under the current
    // authorization; nothing without a token.
    void registerForPushNotifications();

    std::shared_ptr<MobileUser> loggedInUser() const { return m_loggedInUser; }

    // The device's push token as the application delegate hands it over;
    // held for this run only.
    QString pushToken() const { return m_pushToken; }
    void setPushToken(const QString &token) override { m_pushToken = token; }

    std::shared_ptr<UserNetworkHelper> userNetworkHelper() const { return m_userNetworkHelper; }
    void setUserNetworkHelper(std::shared_ptr<UserNetworkHelper> helper) { m_userNetworkHelper = std::move(helper); }
    // The sync started after each sign-in: the manager's own
    // SyncWorkoutHelper, apart from the one the app runs on activation (both
    // share one guard, so their passes never overlap). Tests replace it.
    std::shared_ptr<WorkoutSynchronizer> syncWorkoutHelper() const { return m_syncWorkoutHelper; }
    void setSyncWorkoutHelper(std::shared_ptr<WorkoutSynchronizer> helper) { m_syncWorkoutHelper = std::move(helper); }
    // What a new manager's sync is made by: the program's launch installs
    // the history's SyncWorkoutHelper (sync/, above account) before it
    // first asks for the manager. Without a factory a new manager starts no
    // sync.
    using WorkoutSynchronizerFactory = std::function<std::shared_ptr<WorkoutSynchronizer>()>;
    static void setWorkoutSynchronizerFactory(WorkoutSynchronizerFactory factory);

    LoginManager(const LoginManager &) = delete;
    LoginManager &operator=(const LoginManager &) = delete;

private:
    LoginManager();

    void setLoggedInUser(std::shared_ptr<MobileUser> user) { m_loggedInUser = std::move(user); }
    void didSignIn(const Completion &completion);
    void applyUserAnswer(const QVariant &answer, quint64 session, const Completion &completion);

    std::shared_ptr<MobileUser> m_loggedInUser;
    QString m_pushToken;
    std::shared_ptr<UserNetworkHelper> m_userNetworkHelper;
    std::shared_ptr<WorkoutSynchronizer> m_syncWorkoutHelper;
    // Counts sign-ins and sign-outs; a user load applies its answer only
    // while the session it started in is still the current one.
    quint64 m_session = 0;
};
