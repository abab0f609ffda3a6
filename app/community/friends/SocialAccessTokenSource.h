#pragma once

#include <QString>

#include <memory>

// Where the social network's current access token comes from. This build
// carries no social network, so none is installed and the social-network
// list finds no token; tests install a fake. Main thread only.
class SocialAccessTokenSource
{
public:
    virtual ~SocialAccessTokenSource() = default;
    // Empty while nobody is signed in to the network.
    virtual QString currentAccessToken() const = 0;

    // Null while none is installed.
    static SocialAccessTokenSource *installed();
    // Null removes it.
    static void install(std::shared_ptr<SocialAccessTokenSource> source);
};
