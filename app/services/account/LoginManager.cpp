#include "app/services/account/LoginManager.h"

#include "app/services/account/SignInKeychain.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/base/preferences/UserDefaultsExtension.h"

#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/dispatch/Clock.h"
#include "platform/views/RemoteImageLoader.h"

using movaratolvern::MovaraTolvern;

namespace {

QVariantMap dictionaryForKey(const QVariantMap &dictionary, const QString &key)
{
    return DictionarySafeRead::safeObjectForKey(dictionary, key).toMap();
}

} // namespace

namespace {

LoginManager::WorkoutSynchronizerFactory &workoutSynchronizerFactory()
{
    static LoginManager::WorkoutSynchronizerFactory factory;
    return factory;
}

} // namespace

LoginManager::LoginManager()
    : m_userNetworkHelper(std::make_shared<UserNetworkHelper>())
    , m_syncWorkoutHelper(workoutSynchronizerFactory() ? workoutSynchronizerFactory()() : nullptr)
{
}

void LoginManager::setWorkoutSynchronizerFactory(WorkoutSynchronizerFactory factory)
{
    workoutSynchronizerFactory() = std::move(factory);
}

std::shared_ptr<LoginManager> LoginManager::sharedPointer()
{
    // A function-local static is made exactly once, even if first calls race.
    static const std::shared_ptr<LoginManager> instance = [] {
        std::shared_ptr<LoginManager> manager(new LoginManager);
        AuthorizationProvider::setCurrent(manager);
        return manager;
    }();
    return instance;
}

LoginManager &LoginManager::sharedInstance()
{
    return *sharedPointer();
}

bool LoginManager::isLoggedIn() const
{
    return MovaraTolvern::isLoggedIn();
}

QString LoginManager::userName() const
{
    return MovaraTolvern::userName().value_or(QString());
}

QString LoginManager::accountName() const
{
    return isLoggedIn() ? userName() : QString();
}

movaratolvern::MTUserPtr LoginManager::tolvernUser() const
{
    return MovaraTolvern::user();
}

QVariantMap LoginManager::authorizationHeader() const
{
    QVariantMap header;
    if (const auto fields = MovaraTolvern::authorizationHeader()) {
        for (auto it = fields->constBegin(); it != fields->constEnd(); ++it)
            header.insert(it.key(), it.value());
    }
    return header;
}

void LoginManager::loginWithCompletion(Completion completion)
{
    std::weak_ptr<LoginManager> weakSelf = weak_from_this();
    // Set when the token came: the keychain's wait shown then ends before
    // the sign-in goes on.
    auto waiting = std::make_shared<bool>(false);
    const auto storing = [waiting] {
        *waiting = true;
        if (SignInKeychain::wait().begins)
            SignInKeychain::wait().begins();
    };
    MovaraTolvern::signInWithKeychainWait([weakSelf, completion, waiting](const std::optional<platform::Error> &error) {
        if (*waiting && SignInKeychain::wait().ends)
            SignInKeychain::wait().ends();
        if (error) {
            if (completion)
                completion(error);
            return;
        }
        if (const auto self = weakSelf.lock())
            self->didSignIn(completion);
    }, storing);
}

void LoginManager::didSignIn(const Completion &completion)
{
    // A new session: a load still running for an earlier one must not
    // install its user over this one.
    ++m_session;

    // Each step is started without waiting for the one before.
    registerForPushNotifications();
    getLoggedInUser([completion](const std::optional<platform::Error> &) {
        if (completion)
            completion(std::nullopt);
    });
    if (m_syncWorkoutHelper)
        m_syncWorkoutHelper->synchWorkoutsToServer();

    const bool loggedInBefore = UserDefaultsExtension::lastLoginDate().isValid();
    UserDefaultsExtension::saveLastLoginDate(platform::Clock::current().currentDateTime());
    EventLogger::logEvent(QStringLiteral("LOGIN_SIGNIN_SUCCESS"),
                          {{QStringLiteral("FIRST_LOGIN"), loggedInBefore ? QStringLiteral("NO") : QStringLiteral("YES")}});
}

void LoginManager::logoutWithCompletion(Completion completion)
{
    std::weak_ptr<LoginManager> weakSelf = weak_from_this();
    MovaraTolvern::signOut([weakSelf, completion](const std::optional<platform::Error> &error) {
        if (const auto self = weakSelf.lock()) {
            // The core has dropped its account either way; loads under way
            // belong to a session that is over.
            ++self->m_session;
            if (!error)
                self->setLoggedInUser(nullptr);
        }
        // Pictures the session saw (avatars, pictures of friends-only
        // posts) are not left in memory or on disk for whoever comes next.
        platform::ui::RemoteImageLoader::shared().clearCache();
        if (completion)
            completion(error);
    });
}

void LoginManager::refreshTokenWithCompletion(RefreshCompletion completion)
{
    // The core calls whatever it is given; a caller that does not want the
    // outcome still gets the refresh, and nothing is called.
    if (!completion)
        completion = [](const std::optional<platform::Error> &) {};
    MovaraTolvern::refreshToken(std::move(completion));
}

void LoginManager::getLoggedInUser(Completion completion)
{
    std::weak_ptr<LoginManager> weakSelf = weak_from_this();
    const quint64 session = m_session;
    // A client takes the token refresh from the source registered when it
    // was made; this one may predate the app's network setup.
    if (!m_userNetworkHelper->refreshTokenInterface())
        m_userNetworkHelper->setRefreshTokenInterface(
            mvnetwork::MVGlobalNetworkSetting::sharedSetting()->networkSettingSource());
    m_userNetworkHelper->getLoggedInUserSuccess(
        [weakSelf, session, completion](const QVariant &answer) {
            if (const auto self = weakSelf.lock())
                self->applyUserAnswer(answer, session, completion);
        },
        [completion](const platform::Error &error) {
            if (completion)
                completion(error);
        });
}

void LoginManager::applyUserAnswer(const QVariant &answer, quint64 session, const Completion &completion)
{
    const QVariantMap dictionary = answer.toMap();
    if (!Global::isServiceSuccess(answer)) {
        const QString message = DictionarySafeRead::safeObjectForKey(dictionary, QStringLiteral("errorString"),
                                                                     QStringLiteral(""))
                                    .toString();
        if (completion)
            completion(platform::Error::make(kResponseErrorDomain, 1, message));
        return;
    }
    // The record of a session that has ended would show the previous user
    // as signed in (or a signed-out app as having a user).
    if (session != m_session || !isLoggedIn()) {
        if (completion)
            completion(movaratolvern::MTError::error(movaratolvern::MTErrorCode::notLoggedIn,
                                                     QStringLiteral("not logged in")));
        return;
    }

    const QVariantMap record = dictionaryForKey(dictionaryForKey(dictionary, QStringLiteral("results")),
                                                QStringLiteral("mobileUser"));
    const auto user = MobileUser::userFromDictionary(record);
    setLoggedInUser(user);
    UserDefaultsExtension::saveIsPublicAccount(user->isPublic());

    const QVariant userId = user->userId().isValid() ? user->userId() : QVariant(0);
    const QString displayName = user->displayName().isEmpty() ? QStringLiteral("NONE") : user->displayName();
    EventLogger::logEvent(QStringLiteral("LOGIN_USER_DATA_LOADED"),
                          {{QStringLiteral("USER_ID"), userId},
                           {QStringLiteral("DISPLAY_NAME"), displayName},
                           {QStringLiteral("UUID"), Global::identifierForVendorString()}});
    if (completion)
        completion(std::nullopt);
}

void LoginManager::registerForPushNotifications()
{
    if (m_pushToken.isEmpty())
        return;
    // The current authorization header goes with it, which ties the device
    // to the signed-in user on the push service.
    NotificationManagerNetworkHelper().registerRemoteNotificationWithToken(m_pushToken);
}
