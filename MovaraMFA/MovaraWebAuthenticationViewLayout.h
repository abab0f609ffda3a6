#pragma once

#include <QColor>

#include <memory>
#include <optional>

namespace movaramfa {

// The platform's system blue and the plain blue of the progress bar.
inline const QColor kSystemBlue(0, 122, 255);
inline const QColor kPlainBlue(0, 0, 255);

// The kind of the sign-in screen's left bar item.
enum class MovaraMFABackButtonStyle : int {
    cancel = 0, // the system Cancel item
    back = 1,   // a plain item titled from the strings resource ("Back")
};

// nullopt for any integer but 0 and 1.
std::optional<MovaraMFABackButtonStyle> movaraMFABackButtonStyleFromRawValue(int rawValue);

struct MovaraWebAuthenticationViewNavigationBarLayout
{
    bool isHidden = false;
    MovaraMFABackButtonStyle backButtonType = MovaraMFABackButtonStyle::cancel;
    bool refreshButtonHidden = false;
    QColor tintColor = kSystemBlue;
};

struct MovaraWebAuthenticationViewBottomBarLayout
{
    bool isHidden = false;
    // Carried for callers; the screen's toolbar keeps its own colours.
    QColor tintColor = kSystemBlue;
};

struct MovaraWebAuthenticationViewProgressViewLayout
{
    QColor color = kPlainBlue;
};

// The appearance of the web sign-in screen, filled in by its creator and
// read when the screen's view loads (the theme colour also when an error
// shows). The sub-layouts are shared objects that may be replaced.
class MovaraWebAuthenticationViewLayout
{
public:
    MovaraWebAuthenticationViewLayout();

    std::shared_ptr<MovaraWebAuthenticationViewNavigationBarLayout> navigationBarLayout;
    std::shared_ptr<MovaraWebAuthenticationViewBottomBarLayout> bottomBarLayout;
    std::shared_ptr<MovaraWebAuthenticationViewProgressViewLayout> progressLayout;
    // 0 dark content, 1 light content.
    int statusBarStyle = 1;

    QColor themeColor() const { return m_themeColor; }
    // Also writes the colour into the navigation bar layout's tint and the
    // progress layout's colour held at this moment; the bottom bar keeps its
    // own.
    void setThemeColor(const QColor &color);

private:
    QColor m_themeColor = kSystemBlue;
};

using MovaraWebAuthenticationViewLayoutPtr = std::shared_ptr<MovaraWebAuthenticationViewLayout>;

} // namespace movaramfa
