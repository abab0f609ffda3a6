/*
 * Drives a web sign-in from start to finish in a test window, against a sign-on service that runs
 * locally. The fixture points the facade at that service, and `signIn()` records what its
 * completion reports in `outcome`. The helpers find the presented screen, run scripts in its page
 * and send clicks through the window, polling with the event loop running so that callbacks can
 * arrive meanwhile. Log lines gather in static state, which tear-down searches for secrets along
 * with the files under HOME. Tests call `signIn()` first and `waitForSignInPage()` before they
 * touch the page.
 */
#pragma once

#include "MovaraMFA/MovaraWebAuthenticationViewController.h"
#include "MovaraTolvernCore/MTKeyChain.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernMFA/MTMFAManager.h"
#include "MovaraTolvernMFA/MTSignInClients.h"
#include "platform/codec/Json.h"
#include "platform/foundation/AppFolders.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/ExternalUrlOpener.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/SignOnPages.h"
#include "tests/support/TempHome.h"
#include "tests/support/Screenshot.h"

#include <QDirIterator>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace kova::test {

inline const QString kSignInClientId = QStringLiteral("kova-client");
inline const QString kCallbackScheme = QStringLiteral("kova-test");
inline const QString kRedirectURI = QStringLiteral("kova-test://signon/callback");
inline const QString kUser = QStringLiteral("runner@example.com");
inline const QString kPassword = QStringLiteral("pw-Secret-4711");
inline const QString kSecondFactorUser = QStringLiteral("guarded@example.com");
inline const QString kOneTimeCode = QStringLiteral("246810");
// Loads on a busy test machine can take a while: bounds are generous and
// every wait ends on the real event.
constexpr int kPageWaitMs = 60000;

// The callback scheme is registered before the application object exists,
// as the program does.
inline const bool kCallbackSchemeRegistered = [] {
    // Runs during static initialization, which is what puts it ahead of the application object.
    // The scheme's constant is defined further up in this header, so it is already set here.
    platform::web::WebView::registerCallbackScheme(kCallbackScheme);
    return true;
}();

// The sign-on service and mobile API on the local service.
class LocalSignOnConfigure : public movaratolvern::MovaraTolvernConfigure
{
public:
    LocalSignOnConfigure(const QString &origin, const QString &redirectURI = kRedirectURI)
        : MovaraTolvernConfigure(kSignInClientId, redirectURI), m_origin(origin) {}
    // Both base URLs answer the same origin, so sign-on pages and token requests land on one
    // service and can be counted in one request list.
    QString tolvernBaseUrl() const override { return m_origin; }
    QString mobileBaseUrl() const override { return m_origin; }

private:
    QString m_origin;
};

// Collects log messages for as long as an instance lives. The lines are static because a Qt
// message handler is a plain function without an object, so two instances at once would share and
// clear the same list.
class SignInLogCapture
{
public:
    // The list is emptied before the handler goes in, so lines left by an earlier test are not
    // blamed on this one.
    SignInLogCapture() { s_lines.clear(); s_previous = qInstallMessageHandler(&SignInLogCapture::handler); }
    ~SignInLogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { QMutexLocker lock(&s_mutex); return s_lines; }

private:
    // Messages are stored and not passed on to the previous handler. Any thread may log, hence the
    // lock here and the copy made under the lock in `lines()`.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&s_mutex);
        s_lines.append(message);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

struct SignInOutcome
{
    // Counts completions instead of flagging one, so that a test can show the callback ran exactly
    // once. `error` holds the latest call's result and is empty after a success.
    int calls = 0;
    std::optional<platform::Error> error;
};

// A fresh install with its own keychain, the local sign-on service trusted,
// the facade set up with the web-view sign-in client, and a window whose
// root screen the sign-in screen is presented over.
class WebSignInTest : public testing::Test
{
protected:
    WebSignInTest()
        : trust(service), endpoints(service, kSignInClientId), pages(service, endpoints, kSignInClientId, kRedirectURI)
    {
        // The first account has no one-time code, so its password alone completes the form; the
        // second is asked for the code on a further page.
        pages.addAccount(kUser, kPassword);
        pages.addAccount(kSecondFactorUser, kPassword, kOneTimeCode);
    }

    void SetUp() override
    {
        resetAppData();
        ASSERT_TRUE(keychainDir.isValid());
        // The keychain must point at the temporary folder before the facade is reset and set up
        // below, so that the facade starts on this test's empty store.
        platform::Keychain::useFileBackendForTests(keychainDir.path());
        movaratolvern::MovaraTolvern::resetForTesting();
        movaratolvern::MovaraTolvern::setupWithConfigure(std::make_shared<LocalSignOnConfigure>(service.baseUrl()),
                                                         std::make_shared<movaratolvern::MTWebViewSignInClientFactory>());
        movaratolvern::MovaraTolvern::waitForKeychainForTesting();
        // Records the URL and reports it as opened, so no real browser starts and tests can count
        // what left the app.
        platform::ui::ExternalUrlOpener::setHandlerForTesting([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        root = std::make_shared<platform::ui::ViewController>();
        // The pixel checks on screenshots use fixed coordinates for this size; changing it means
        // changing those too.
        window.resize(320, 568);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The answers are the endpoints' and pages' below: no request still
        // in flight may reach them once they are gone.
        service.stop();
        if (root->presentedViewController())
            root->dismissViewControllerAnimated(false);
        drainEvents();
        platform::ui::ExternalUrlOpener::setHandlerForTesting(nullptr);
        movaratolvern::MovaraTolvern::resetForTesting();
        platform::Keychain::useFileBackendForTests(std::nullopt);
        expectNoSecretsLogged();
    }

    // Starts the sign-in and returns without waiting for its end. `outcome` is not cleared here,
    // so a test that signs in twice has to reset it in between.
    void signIn()
    {
        movaratolvern::MovaraTolvern::signIn([this](const std::optional<platform::Error> &error) {
            ++outcome.calls;
            outcome.error = error;
        });
    }
    // Returns at the first completion. A second one would come later, so tests that expect exactly
    // one drain events before they check the count.
    bool waitForOutcome() { return QTest::qWaitFor([this] { return outcome.calls > 0; }, kPageWaitMs); }

    // Answers null while no sign-in screen is on top of the presented navigation controller. The
    // pointer is borrowed from that controller, so fetch it again after waiting instead of keeping
    // it.
    static movaramfa::MovaraWebAuthenticationViewController *screen()
    {
        const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
            movaratolvern::MTMFAManager::shared().authViewController());
        if (!navigation)
            return nullptr;
        return dynamic_cast<movaramfa::MovaraWebAuthenticationViewController *>(navigation->topViewController());
    }
    static QWebEnginePage *page()
    {
        auto *current = screen();
        return current && current->webView() && current->webView()->engineView()
                   ? current->webView()->engineView()->page()
                   : nullptr;
    }
    // Reads the state value of the sign-in under way, which a forged callback needs in order to
    // match; empty when nothing is configured.
    QString expectedState() const
    {
        const auto configure = movaratolvern::MTMFAManager::shared().configure();
        return configure ? configure->state : QString();
    }

    // Runs `script` in the page and waits for its result (as text).
    static QString evaluate(const QString &script)
    {
        // Without a page the answer is empty text, which differs from "true", so a polling caller
        // such as `waitForElement()` just tries again.
        QWebEnginePage *current = page();
        if (!current)
            return QString();
        bool done = false;
        QString result;
        // The engine answers asynchronously, so the wait below keeps the event loop running until
        // `done` is set.
        current->runJavaScript(script, [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, kPageWaitMs))
            ADD_FAILURE() << "the page did not answer the script";
        return result;
    }
    // Waits until the page shows the element with `id` (and is not loading).
    static bool waitForElement(const QString &id)
    {
        return QTest::qWaitFor(
            [&] {
                // The script yields a boolean, which arrives as the text "true" or "false".
                // Testing `readyState` as well keeps an element of a page that is still loading
                // from counting.
                return evaluate(QStringLiteral("document.readyState == 'complete' && !!document.getElementById('%1')")
                                    .arg(id))
                       == QLatin1String("true");
            },
            kPageWaitMs);
    }
    // The added `true` gives the script a plain last value to send back. Only the script is waited
    // for, not a page load that it starts.
    static void run(const QString &script) { evaluate(script + QStringLiteral("; true")); }
    static void fillSignInForm(const QString &user, const QString &password, const QString &button = QStringLiteral("signin"))
    {
        // The values are placed in single-quoted script strings as they are, so they must contain
        // no quote or backslash. Passing all three to one `arg` call keeps a `%1` inside a value
        // from being replaced in turn.
        run(QStringLiteral("document.getElementById('username').value = '%1';"
                           "document.getElementById('password').value = '%2';"
                           "document.getElementById('%3').click()")
                .arg(user, password, button));
    }
    // Waits for the sign-in screen to be presented and its form to show.
    bool waitForSignInPage()
    {
        return QTest::qWaitFor([] { return page() != nullptr; }, kPageWaitMs) && waitForElement(QStringLiteral("username"));
    }

    int tokenPosts() const
    {
        int count = 0;
        // Adds 1 for a match and 0 otherwise, so a GET on the token path is not counted.
        for (const RecordedRequest &request : service.requests())
            count += request.method == QLatin1String("POST") && request.path == SignOnEndpoints::kTokensPath;
        return count;
    }
    QList<RecordedRequest> authorizeRequests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path == SignOnPages::kAuthorizePath)
                found.append(request);
        }
        return found;
    }

    // Taps the widget at its centre, through the window.
    void tapThroughWindow(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        const QPoint inWindow = widget->mapTo(&window, widget->rect().center());
        // `childAt` finds the innermost widget at that point, which may be a child of the one
        // wanted. Sending the click there, in its own coordinates, makes a covered widget fail the
        // test instead of being clicked through.
        QWidget *target = window.childAt(inWindow);
        ASSERT_TRUE(target == widget || widget->isAncestorOf(target)) << "something covers the widget";
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inWindow));
    }
    // Clicks the page's element with `id` at its centre, through the window,
    // as a person does (the page tells links a person followed from ones a
    // script followed).
    void clickElementThroughWindow(const QString &id)
    {
        // The script returns the centre as "x,y" in whole pixels: left 10 and width 41 give 30.5,
        // rounded to 31. A missing element makes the script throw, the answer is then empty and
        // splits into one part, which the size check catches.
        const QStringList centre =
            evaluate(QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect();"
                                    " return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2); })()")
                         .arg(id))
                .split(QLatin1Char(','));
        ASSERT_EQ(centre.size(), 2) << "no element " << qPrintable(id);
        const QPoint inWindow = screen()->webView()->mapTo(&window, QPoint(centre[0].toInt(), centre[1].toInt()));
        QWidget *target = window.childAt(inWindow);
        ASSERT_TRUE(target && (target == screen()->webView() || screen()->webView()->isAncestorOf(target)))
            << "something covers " << qPrintable(id);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inWindow));
    }
    QPushButton *navigationButton(const QString &text)
    {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            // The direct parent must be a navigation bar, so a button with the same text elsewhere
            // in the window is not picked. Null when none matches, which `tapThroughWindow()`
            // reports as a failure.
            if (button->isVisible() && button->text() == text && qobject_cast<platform::ui::NavigationBar *>(button->parentWidget()))
                return button;
        }
        return nullptr;
    }
    bool waitForDismissal()
    {
        // Waits for both sides to let go: the root presents nothing and the manager holds no
        // screen. Either one alone could still be in the middle of dismissal.
        return QTest::qWaitFor(
            [this] { return !root->presentedViewController() && !movaratolvern::MTMFAManager::shared().authViewController(); },
            kPageWaitMs);
    }

    // Secrets of a sign-in: the password, codes and tokens.
    QStringList secrets() const
    {
        QStringList all{kPassword, kOneTimeCode};
        all += pages.codesIssued();
        if (const auto token = cachedTokenJson()) {
            const QVariantMap fields = platform::Json::parse(*token).value_or(QVariant()).toMap();
            all << fields.value(QStringLiteral("accessToken")).toString() << fields.value(QStringLiteral("refreshToken")).toString();
        }
        // Every text contains the empty string, so an empty entry would make each file searched
        // look like a leak.
        all.removeAll(QString());
        return all;
    }
    static std::optional<QByteArray> cachedTokenJson()
    {
        movaratolvern::MovaraTolvern::waitForKeychainForTesting();
        return movaratolvern::MTKeyChain::load(movaratolvern::MTKeyChain::kTokenKey);
    }

    void expectNoSecretsLogged()
    {
        // Matches by shape, so it also finds values the test does not know: "at-12-" or "code-7"
        // match, "at-12" does not. The failure message leaves out the line itself, so the report
        // does not repeat the secret.
        static const QRegularExpression credential(QStringLiteral("\\b(at|rt)-\\d+-|\\bcode-[0-9a-z]|state=|#code"));
        for (const QString &line : SignInLogCapture::lines()) {
            EXPECT_FALSE(credential.match(line).hasMatch()) << "a credential or redirect reached the log";
            EXPECT_FALSE(line.contains(kPassword)) << "the password reached the log";
        }
        expectNoFileHolds(secrets());
    }
    // No file under the test's HOME (security log, preferences, keychain
    // files, web engine data) holds any of `texts`.
    static void expectNoFileHolds(const QStringList &texts)
    {
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Files over 8 MiB (8388608 bytes) and files that cannot be opened are passed over;
            // one of exactly 8 MiB is still read.
            if (file.size() > 8 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            for (const QString &text : texts)
                EXPECT_FALSE(content.contains(text.toUtf8())) << "a secret is stored in " << file.fileName().toStdString();
        }
    }

    // Saves the window as build/screenshots/signin/<name>.png and answers it.
    QImage screenshot(const QString &name)
    {
        // Lets the engine's last frame reach the window.
        drainEvents();
        const QImage shot = kova::test::screenImage(window);
        const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return shot;
    }

    // The order of these members matters. The log capture comes first, so it is in place while the
    // others are built and until they are destroyed; the service precedes the three members
    // constructed from it, and outlives them.
    SignInLogCapture logs;
    QTemporaryDir keychainDir;
    LocalService service;
    TrustLocalService trust;
    SignOnEndpoints endpoints;
    SignOnPages pages;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root;
    SignInOutcome outcome;
    QList<QUrl> opened;
};

} // namespace kova::test
