/*
 * Keeps one token source for the whole process in a function-local static that shares its
 * ownership. A pointer from installed() is sure to stay valid only until the next install(), so it
 * should not be stored.
 */
#include "app/community/friends/SocialAccessTokenSource.h"

namespace {
std::shared_ptr<SocialAccessTokenSource> &installedSource()
{
    static std::shared_ptr<SocialAccessTokenSource> source;
    return source;
}
} // namespace

SocialAccessTokenSource *SocialAccessTokenSource::installed()
{
    return installedSource().get();
}

void SocialAccessTokenSource::install(std::shared_ptr<SocialAccessTokenSource> source)
{
    installedSource() = std::move(source);
}
