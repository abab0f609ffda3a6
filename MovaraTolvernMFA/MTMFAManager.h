#pragma once

#include "MovaraMFA/MovaraMFAManager.h"
#include "MovaraTolvernCore/MTSignInClientProtocol.h"
#include "MovaraTolvernMFA/MTMFAConfigure.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace movaratolvern {

// Runs the sign-ins of the clients, one at a time, on the main thread:
// builds the MFA manager for the current configuration, presents the web
// sign-in screen over the top screen, turns the token answer into an
// MTToken for the facade (which stores it) and dismisses the screen. Each
// sign-in's completion runs exactly once; a sign-in whose callback has been
// taken ignores every later outcome, so a code is exchanged at most once.
class MTMFAManager
{
public:
    static MTMFAManager &shared();

    MTMFAConfigurePtr configure() const { return m_configure; }
    void setConfigure(const MTMFAConfigurePtr &configure) { m_configure = configure; }
    movaramfa::MovaraMFAManagerPtr mfaManager() const { return m_mfaManager; }
    // The navigation controller of the sign-in screen while it is up.
    std::shared_ptr<platform::ui::ViewController> authViewController() const { return m_authViewController; }

    // The in-app screen. Fails at once, showing nothing, with
    //  - 10007 "Configure missing parameters" when the configuration makes
    //    no login or logout URL, its redirect scheme is not a registered
    //    callback scheme, the sign-on page is not https, or the mobile API
    //    origin does not parse;
    //  - 10009 "Tolvern login canceled" while another sign-in's screen is up;
    //  - MovaraMFA 1004 when there is no screen to present from or the
    //    presentation is refused.
    void webAuthenticate(MTSignInClientProtocol::SignInCompletion completion);
    // The sign-on page in a window of its own (10007 "Missing login url or
    // scheme" on a configuration as above).
    void browswerAuthenticate(MTSignInClientProtocol::SignInCompletion completion);

    // The screen new sign-ins present from: the key window's top-most one.
    static platform::ui::ViewController *topViewController();

private:
    MTMFAManager() = default;

    movaramfa::MovaraMFAManagerPtr buildMovaraMFAManager() const;
    void authenticate(const std::function<void(const MTTokenPtr &, const std::optional<platform::Error> &)> &outcome);

    MTMFAConfigurePtr m_configure;
    movaramfa::MovaraMFAManagerPtr m_mfaManager;
    std::shared_ptr<platform::ui::ViewController> m_authViewController;
};

} // namespace movaratolvern
