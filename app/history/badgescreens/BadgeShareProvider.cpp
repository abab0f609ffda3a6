/*
 * Keeps the installed provider in a function-local static that starts out null; the raw pointer
 * handed out does not extend the provider's life.
 */
#include "app/history/badgescreens/BadgeShareProvider.h"

namespace {
std::shared_ptr<BadgeShareProvider> &installedProvider()
{
    static std::shared_ptr<BadgeShareProvider> provider;
    return provider;
}
} // namespace

BadgeShareProvider *BadgeShareProvider::current() { return installedProvider().get(); }

void BadgeShareProvider::setCurrent(std::shared_ptr<BadgeShareProvider> provider)
{
    installedProvider() = std::move(provider);
}
