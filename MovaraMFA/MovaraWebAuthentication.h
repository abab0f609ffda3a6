#pragma once

#include "MovaraMFA/MovaraMFANavigationController.h"
#include "MovaraMFA/MovaraWebAuthenticationViewController.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QUrl>

#include <memory>


namespace movaramfa {

// One way of running a web sign-in: open `url` and end with the callback
// URL, or with an error.
class MovaraWebAuthenticationProtocol
{
public:
    virtual ~MovaraWebAuthenticationProtocol() = default;
    virtual void authenticate(const QUrl &url, const QString &callbackScheme,
                              MovaraWebAuthenticationCompletion completion) = 0;
};

using MovaraWebAuthenticationPtr = std::shared_ptr<MovaraWebAuthenticationProtocol>;

// Drives the in-app sign-in screen, which its caller presents. It is the
// screen's delegate. The first outcome of an authenticate is passed on and
// any later one dropped, so a code is exchanged at most once. Without a
// screen the completion gets 1000 "no url found" at once.
class MovaraWebViewAuthentication : public MovaraWebAuthenticationProtocol,
                                   public MovaraWebAuthenticationViewControllerDelegate,
                                   public std::enable_shared_from_this<MovaraWebViewAuthentication>
{
public:
    void authenticate(const QUrl &url, const QString &callbackScheme,
                      MovaraWebAuthenticationCompletion completion) override;
    MovaraWebAuthenticationCompletion completionClosure() const override;

    MovaraWebAuthenticationViewControllerPtr viewController() const { return m_viewController; }
    void setViewController(const MovaraWebAuthenticationViewControllerPtr &controller) { m_viewController = controller; }

private:
    MovaraWebAuthenticationCompletion m_completion;
    std::shared_ptr<bool> m_delivered;
    MovaraWebAuthenticationViewControllerPtr m_viewController;
};

// The sign-in screen in a window of its own, for apps that want the
// sign-on page outside their own screens. Closing the window cancels (1003).
class MovaraWindowWebAuthentication : public MovaraWebAuthenticationProtocol,
                                      public MovaraWebAuthenticationViewControllerDelegate,
                                      public std::enable_shared_from_this<MovaraWindowWebAuthentication>
{
public:
    MovaraWindowWebAuthentication(const MovaraWebAuthenticationViewLayoutPtr &layout, const QUrl &callbackURL,
                                  const QString &locale);
    ~MovaraWindowWebAuthentication() override;

    void authenticate(const QUrl &url, const QString &callbackScheme,
                      MovaraWebAuthenticationCompletion completion) override;
    MovaraWebAuthenticationCompletion completionClosure() const override;

    platform::ui::Window *window() const { return m_window; }

private:
    void close();

    MovaraWebAuthenticationViewLayoutPtr m_layout;
    QUrl m_callbackURL;
    QString m_locale;
    MovaraWebAuthenticationCompletion m_completion;
    std::shared_ptr<bool> m_delivered;
    QPointer<platform::ui::Window> m_window;
};

} // namespace movaramfa
