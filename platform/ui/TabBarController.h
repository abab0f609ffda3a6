#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace platform::ui {

class TabBarController;

// Told about the user's taps on the tab bar (never about programmatic
// selection).
class TabBarControllerDelegate
{
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController &tabs, ViewController &controller)
    {
        return true;
    }
    // Also after a tap on the tab that was already selected.
    virtual void didSelectViewController(TabBarController &tabs, ViewController &controller) {}
};

// Screens side by side behind a tab bar; each screen's tabBarItem() is its
// button. A tap on the selected tab whose screen is a navigation controller
// returns that stack to its root.
class TabBarController : public ViewController
{
    Q_OBJECT

public:
    // `customBar` (taken over) replaces the plain bar, e.g. a subclass that
    // draws its own background.
    explicit TabBarController(TabBar *customBar = nullptr);
    ~TabBarController() override;

    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    // Keeps the selected screen when it stays, else selects the first one.
    void setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers);

    int selectedIndex() const { return m_selected; }
    // Out-of-range indices are ignored.
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    TabBar *tabBar() const { return m_tabBar; }
    bool isTabBarHidden() const;
    // Hides the bar while the selected navigation stack asks for it; the
    // stacks call this when they change.
    void updateTabBarVisibility();

    // Not owned; must outlive the controller or be cleared.
    void setDelegate(TabBarControllerDelegate *delegate) { m_delegate = delegate; }
    TabBarControllerDelegate *delegate() const { return m_delegate; }

protected:
    void loadView() override;
    void layoutContentViews() override;

private:
    void userTapped(int index);
    QRect contentFrame() const;
    void showSelected(ViewController *leaving);

    QPointer<TabBar> m_tabBar;
    int m_selected = -1;
    TabBarControllerDelegate *m_delegate = nullptr;
};

} // namespace platform::ui
