#pragma once

#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MovaraTolvernConfigure.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>

namespace movaratolvern {

// A sign-in user interface the app supplies through a factory. Each call
// must call its completion exactly once.
class MTSignInClientProtocol
{
public:
    // (token, error): a token on success; an error otherwise. The client
    // only hands the token over: the facade installs and stores it.
    using SignInCompletion = std::function<void(const MTTokenPtr &token, const std::optional<platform::Error> &error)>;
    using SignOutCompletion = std::function<void(const std::optional<platform::Error> &error)>;

    virtual ~MTSignInClientProtocol() = default;
    virtual void signIn(SignInCompletion completion) = 0;
    virtual void signOut(SignOutCompletion completion) = 0;
};

using MTSignInClientPtr = std::shared_ptr<MTSignInClientProtocol>;

class MTSignInClientFactoryProtocol
{
public:
    virtual ~MTSignInClientFactoryProtocol() = default;
    // Given the configuration just built, the client the facade keeps.
    virtual MTSignInClientPtr createSignInClient(const MovaraTolvernConfigurePtr &configure) = 0;
};

using MTSignInClientFactoryPtr = std::shared_ptr<MTSignInClientFactoryProtocol>;

} // namespace movaratolvern
