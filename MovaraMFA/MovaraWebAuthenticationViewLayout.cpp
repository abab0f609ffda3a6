/*
 * Turns raw integers into back-button styles and spreads a theme colour over the sign-in screen's
 * sub-layouts.
 */
#include "MovaraMFA/MovaraWebAuthenticationViewLayout.h"

namespace movaramfa {

std::optional<MovaraMFABackButtonStyle> movaraMFABackButtonStyleFromRawValue(int rawValue)
{
    // The range check comes before the cast because static_cast would accept 2 and yield a value
    // matching no enumerator.
    if (rawValue != 0 && rawValue != 1)
        return std::nullopt;
    return static_cast<MovaraMFABackButtonStyle>(rawValue);
}

MovaraWebAuthenticationViewLayout::MovaraWebAuthenticationViewLayout()
    : navigationBarLayout(std::make_shared<MovaraWebAuthenticationViewNavigationBarLayout>()),
      bottomBarLayout(std::make_shared<MovaraWebAuthenticationViewBottomBarLayout>()),
      progressLayout(std::make_shared<MovaraWebAuthenticationViewProgressViewLayout>())
{
}

void MovaraWebAuthenticationViewLayout::setThemeColor(const QColor &color)
{
    m_themeColor = color;
    // The sub-layout pointers are public and may be null.
    if (navigationBarLayout)
        navigationBarLayout->tintColor = color;
    if (progressLayout)
        progressLayout->color = color;
}

} // namespace movaramfa
