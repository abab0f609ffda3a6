/*
 * Runs a sign-in through the web screen, either inside the app or in a window of its own, and
 * reports its first outcome. Each authenticate stores the caller's completion with a fresh
 * delivered flag and makes itself the screen's weak delegate; the screen later asks
 * completionClosure for the closure to call. Closures made for the same authenticate share that
 * flag, so the first of callback, cancel or window close wins. Both classes rely on
 * weak_from_this, so a shared_ptr has to own them.
 */
#include "MovaraMFA/MovaraWebAuthentication.h"

#include "MovaraMFA/MovaraMFAError.h"
#include "platform/ui/Window.h"

#include <QCloseEvent>

namespace movaramfa {

namespace {

platform::Error noUrlFound()
{
    return MovaraMFAError::error(MovaraMFAErrorCode::noUrlFound, QStringLiteral("no url found"));
}

// The completion of one authenticate, passed on at most once.
MovaraWebAuthenticationCompletion once(const MovaraWebAuthenticationCompletion &completion,
                                       const std::shared_ptr<bool> &delivered)
{
    // An empty completion gives an empty closure, which the callers test for before calling.
    if (!completion)
        return {};
    return [completion, delivered](const std::optional<QUrl> &url, const std::optional<platform::Error> &error) {
        // The flag is set before the completion runs, so an outcome reported from inside the
        // completion is dropped too.
        if (*delivered)
            return;
        *delivered = true;
        completion(url, error);
    };
}

// A window that reports its closing instead of just going.
class SignInWindow : public platform::ui::Window
{
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (onClose)
            onClose();
        platform::ui::Window::closeEvent(event);
    }
};

} // namespace

void MovaraWebViewAuthentication::authenticate(const QUrl &url, const QString &,
                                               MovaraWebAuthenticationCompletion completion)
{
    // A new flag, not the old one reset: closures left from an earlier authenticate keep their own
    // flag and cannot use up this one.
    m_delivered = std::make_shared<bool>(false);
    m_completion = std::move(completion);
    if (!m_viewController) {
        if (const auto closure = completionClosure())
            closure(std::nullopt, noUrlFound());
        return;
    }
    // The screen matches redirects against its own callback URL, set from
    // the same configuration.
    m_viewController->setDelegate(weak_from_this());
    m_viewController->startAuthentication(url);
}

MovaraWebAuthenticationCompletion MovaraWebViewAuthentication::completionClosure() const
{
    return once(m_completion, m_delivered);
}

MovaraWindowWebAuthentication::MovaraWindowWebAuthentication(const MovaraWebAuthenticationViewLayoutPtr &layout,
                                                             const QUrl &callbackURL, const QString &locale)
    : m_layout(layout), m_callbackURL(callbackURL), m_locale(locale)
{
}

MovaraWindowWebAuthentication::~MovaraWindowWebAuthentication()
{
    if (m_window) {
        // The downcast holds because authenticate is the one place that sets m_window, and it sets
        // a SignInWindow.
        static_cast<SignInWindow *>(m_window.data())->onClose = nullptr;
        m_window->deleteLater();
    }
}

void MovaraWindowWebAuthentication::authenticate(const QUrl &url, const QString &,
                                                 MovaraWebAuthenticationCompletion completion)
{
    // A window left from an earlier authenticate goes first. close() clears onClose, so that is
    // not reported as a cancel.
    close();
    m_delivered = std::make_shared<bool>(false);
    m_completion = std::move(completion);

    auto screen = std::make_shared<MovaraWebAuthenticationViewController>();
    screen->setLayout(m_layout);
    screen->setCallbackURL(m_callbackURL);
    screen->setLocale(m_locale);
    screen->setDelegate(weak_from_this());
    auto navigation = std::make_shared<MovaraMFANavigationController>(m_layout->statusBarStyle, screen);

    auto *window = new SignInWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Weak, so that the window's closure does not keep this object alive.
    std::weak_ptr<MovaraWindowWebAuthentication> self = weak_from_this();
    window->onClose = [self] {
        if (const auto strong = self.lock()) {
            if (const auto closure = strong->completionClosure())
                closure(std::nullopt, MovaraMFAError::canceled());
        }
    };
    window->setRootViewController(navigation);
    window->show();
    // Set before the load starts, because completionClosure copies m_window when it is asked and
    // needs the window to close.
    m_window = window;
    screen->startAuthentication(url);
}

MovaraWebAuthenticationCompletion MovaraWindowWebAuthentication::completionClosure() const
{
    const MovaraWebAuthenticationCompletion inner = once(m_completion, m_delivered);
    if (!inner)
        return {};
    QPointer<platform::ui::Window> window = m_window;
    // The window goes with the outcome; closing it then reports nothing more.
    return [inner, window](const std::optional<QUrl> &url, const std::optional<platform::Error> &error) {
        // The outcome goes out before the window closes. The completion may itself have removed
        // the window, so the QPointer is tested only afterwards.
        inner(url, error);
        if (window) {
            static_cast<SignInWindow *>(window.data())->onClose = nullptr;
            window->close();
        }
    };
}

void MovaraWindowWebAuthentication::close()
{
    if (!m_window)
        return;
    static_cast<SignInWindow *>(m_window.data())->onClose = nullptr;
    m_window->close();
}

} // namespace movaramfa
