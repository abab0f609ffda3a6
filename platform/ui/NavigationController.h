#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <map>
#include <optional>
#include <memory>

namespace platform::ui {

class NavigationBar;

// A stack of screens under a navigation bar. Pushing slides the new screen
// in from the right, popping slides the top one out (both instant when not
// animated); a change requested while another is still moving first
// completes the moving one. The bar's back button pops, animated. A screen
// that comes back from under popped ones gives the keyboard's focus back to
// the control that held the focus when the next one was pushed (one of its
// own or the bar's), or, when that control went away meanwhile, to the
// control in sight nearest to where it stood.
class NavigationController : public ViewController
{
    Q_OBJECT

public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    // Replaces the whole stack; the new top appears without animation of the
    // screens between.
    void setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers, bool animated);
    ViewController *topViewController() const;
    // The screen presented over the top screen, or the top screen.
    ViewController *visibleViewController() const;

    // Ignored (with a warning) for a screen already in a stack.
    void pushViewController(const std::shared_ptr<ViewController> &controller, bool animated);
    // Answers the popped screen; nullptr (and nothing happens) at the root.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // Answer the popped screens, bottom first.
    QList<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    QList<std::shared_ptr<ViewController>> popToViewController(ViewController *controller, bool animated);

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    // The bar shows or hides at once; the top screen's frame follows.
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Whether a screen of the stack asked to hide the tab bar.
    bool wantsBottomBarHidden() const;

protected:
    void loadView() override;
    void layoutContentViews() override;

private:
    QRect contentFrame() const;
    void finishTransition();
    void syncBar();
    void stackChanged();
    // Swaps the visible screen from `leaving` to `arriving` (either may be
    // null), sliding `moving` when animated; `done` runs at the end.
    void transition(ViewController *leaving, ViewController *arriving, bool animated, bool push,
                    std::function<void()> done);

    struct FocusWhenCovered
    {
        QPointer<QWidget> control;
        QRect place; // in the window's coordinates
    };
    void rememberFocusIn(ViewController *covered);
    // Gives the focus back as the uncovered screen starts to show; answers
    // what to give it back to again once the leaving screen has gone.
    std::optional<FocusWhenCovered> giveFocusBackTo(ViewController *uncovered);
    void settleFocusOn(ViewController *uncovered, QWidget *leavingView, const FocusWhenCovered &kept);

    NavigationBar *m_bar = nullptr;
    bool m_barHidden = false;
    // Per screen of the stack covered by a push: the control (of the screen
    // or of the bar) that held the focus then, and where it stood in the
    // window.
    std::map<const ViewController *, FocusWhenCovered> m_focusWhenCovered;
    std::unique_ptr<SlideTransition> m_transition;
};

} // namespace platform::ui
