#include "platform/ui/NavigationController.h"

#include "platform/ui/MainFocus.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/CoveredFocus.h"
#include "platform/views/KeyboardControl.h"

#include <QApplication>
#include <QDebug>

namespace platform::ui {

namespace {

// Its view is in place and the bar shows its items: the screen's main field
// takes the focus before the covered screen hides and hands it along the
// chain. Not when the focus is in another window (an alert).
void focusMainFieldOf(ViewController *arriving)
{
    QWidget *field = MainFocus::of(*arriving);
    if (!field || !field->isEnabled() || !field->isVisibleTo(field->window()))
        return;
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() != field->window())
        return;
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    m_transition.reset();
}

void NavigationController::loadView()
{
    auto *root = new QWidget;
    root->resize(320, 568);
    m_bar = new NavigationBar(root);
    m_bar->setBackAction([this] { popViewControllerAnimated(true); });
    connect(m_bar, &NavigationBar::translucencyChanged, this, [this] {
        setNeedsLayout();
        layoutIfNeeded();
    });
    setView(root);
    syncBar();
}

NavigationBar *NavigationController::navigationBar()
{
    view();
    return m_bar;
}

ViewController *NavigationController::topViewController() const
{
    return children().empty() ? nullptr : children().back().get();
}

ViewController *NavigationController::visibleViewController() const
{
    if (ViewController *presented = presentedViewController())
        return presented;
    return topViewController();
}

bool NavigationController::wantsBottomBarHidden() const
{
    for (const auto &child : children()) {
        if (child->hidesBottomBarWhenPushed())
            return true;
    }
    return false;
}

QRect NavigationController::contentFrame() const
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return {};
    if (m_barHidden || !m_bar || m_bar->isTranslucent())
        return root->rect();
    return root->rect().adjusted(0, NavigationBar::kHeight, 0, 0);
}

void NavigationController::layoutContentViews()
{
    QWidget *root = viewIfLoaded();
    m_bar->setGeometry(0, 0, root->width(), NavigationBar::kHeight);
    m_bar->raise();
    if (m_transition)
        return; // the moving screen keeps its path; the end places it
    if (ViewController *top = topViewController()) {
        // The top screen's view is loaded and put in place with ours.
        QWidget *topView = top->view();
        if (topView->parentWidget() != root) {
            topView->setParent(root);
            topView->show();
            m_bar->raise();
        }
        // Placing the screen may lay it out, and a screen may set the bar's
        // translucency as it lays out: the change arrives while this pass
        // runs, when a new pass cannot start, so the frame follows it here.
        for (int pass = 0; pass < 2; ++pass) {
            const bool translucent = m_bar->isTranslucent();
            topView->setGeometry(contentFrame());
            if (m_bar->isTranslucent() == translucent)
                break;
        }
    }
}

void NavigationController::syncBar()
{
    if (!m_bar)
        return;
    QList<NavigationItem *> items;
    for (const auto &child : children())
        items.append(&child->navigationItem());
    m_bar->setItems(items);
}

void NavigationController::stackChanged()
{
    syncBar();
    if (TabBarController *tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    view();
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    setNeedsLayout();
    layoutIfNeeded();
    // Under a translucent bar the top screen keeps its frame, yet what it
    // places clear of the bar has to move: it lays out again too.
    if (ViewController *top = topViewController()) {
        top->setNeedsLayout();
        if (top->isOnScreen())
            top->layoutIfNeeded();
    }
}

void NavigationController::finishTransition()
{
    if (m_transition)
        m_transition->finishNow();
}

void NavigationController::transition(ViewController *leaving, ViewController *arriving, bool animated,
                                      bool push, std::function<void()> done)
{
    QWidget *root = view();
    // Loaded first: a screen may change the bar (its translucency) as its
    // view loads, and the frame it slides to must follow.
    QWidget *arrivingView = arriving ? arriving->view() : nullptr;
    const QRect frame = contentFrame();
    std::optional<FocusWhenCovered> focusToSettle;
    if (arrivingView) {
        arrivingView->setParent(root);
        arrivingView->setGeometry(frame);
        arrivingView->show();
        if (push)
            arrivingView->raise();
        else if (leaving && leaving->viewIfLoaded())
            arrivingView->stackUnder(leaving->viewIfLoaded());
        m_bar->raise();
        // Back before the leaving screen hides: hidden with the focus, it
        // would hand it along Qt's chain to a control of this one first (a
        // list's row control, which moves the list's keyboard row there).
        if (push)
            focusMainFieldOf(arriving);
        else
            focusToSettle = giveFocusBackTo(arriving);
    }
    const bool onScreen = isOnScreen();
    if (onScreen) {
        if (leaving)
            leaving->beginAppearanceTransition(false, animated);
        if (arriving)
            arriving->beginAppearanceTransition(true, animated);
    }
    // Again once the screen has set up its bar as it appears: a field it
    // puts in the bar (a search's) shows only now.
    if (push && arrivingView)
        focusMainFieldOf(arriving);
    auto finish = [this, leaving, arriving, onScreen, focusToSettle, done = std::move(done)] {
        QWidget *leavingView = leaving ? leaving->viewIfLoaded() : nullptr;
        if (focusToSettle && arriving)
            settleFocusOn(arriving, leavingView, *focusToSettle);
        else if (leavingView)
            leavingView->hide();
        if (onScreen) {
            if (leaving)
                leaving->endAppearanceTransition();
            if (arriving)
                arriving->endAppearanceTransition();
        }
        if (done)
            done();
        setNeedsLayout();
        layoutIfNeeded();
    };
    QWidget *moving = push ? arrivingView : (leaving ? leaving->viewIfLoaded() : nullptr);
    if (animated && moving && leaving && arriving) {
        const QPoint rest = frame.topLeft();
        const QPoint aside = rest + QPoint(frame.width(), 0);
        m_transition = std::make_unique<SlideTransition>(moving, push ? aside : rest, push ? rest : aside,
                                                         [this, finish = std::move(finish)] {
                                                             // Let go first: a push or pop that
                                                             // the arriving screen starts keeps
                                                             // the transition it makes.
                                                             const auto ended = std::move(m_transition);
                                                             finish();
                                                         });
    } else {
        finish();
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController> &controller,
                                              bool animated)
{
    if (!controller || controller->parentViewController() || controller->presentingViewController()) {
        qWarning("NavigationController: cannot push a screen that is already shown");
        return;
    }
    view();
    finishTransition();
    ViewController *leaving = topViewController();
    rememberFocusIn(leaving);
    controller->willMoveToParentViewController(this);
    insertChild(controller);
    stackChanged();
    transition(leaving, controller.get(), animated, true,
               [controller] { controller->didMoveToParentViewController(controller->parentViewController()); });
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    if (children().size() < 2)
        return nullptr;
    view();
    finishTransition();
    ViewController *leaving = topViewController();
    leaving->willMoveToParentViewController(nullptr);
    auto popped = takeChild(leaving);
    stackChanged();
    m_focusWhenCovered.erase(leaving);
    transition(leaving, topViewController(), animated, false, [popped] {
        if (QWidget *poppedView = popped->viewIfLoaded())
            poppedView->setParent(nullptr);
        popped->didMoveToParentViewController(nullptr);
        releaseLater(popped);
    });
    return popped;
}

QList<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    return children().empty() ? QList<std::shared_ptr<ViewController>>()
                              : popToViewController(children().front().get(), animated);
}

QList<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController *target,
                                                                                 bool animated)
{
    QList<std::shared_ptr<ViewController>> popped;
    auto it = std::find_if(children().begin(), children().end(),
                           [target](const auto &entry) { return entry.get() == target; });
    if (it == children().end() || it->get() == topViewController())
        return popped;
    view();
    finishTransition();
    ViewController *leaving = topViewController();
    // The screens between leave the stack without appearing.
    while (topViewController() != target) {
        ViewController *top = topViewController();
        top->willMoveToParentViewController(nullptr);
        m_focusWhenCovered.erase(top);
        popped.prepend(takeChild(top));
    }
    stackChanged();
    transition(leaving, target, animated, false, [popped] {
        for (const auto &entry : popped) {
            if (QWidget *v = entry->viewIfLoaded()) {
                v->hide();
                v->setParent(nullptr);
            }
            entry->didMoveToParentViewController(nullptr);
            releaseLater(entry);
        }
    });
    return popped;
}

void NavigationController::rememberFocusIn(ViewController *covered)
{
    QWidget *focused = QApplication::focusWidget();
    QWidget *coveredView = covered ? covered->viewIfLoaded() : nullptr;
    if (!coveredView || !focused)
        return;
    // The bar's items are the covered screen's too (a search or filter
    // opened from the bar).
    if (coveredView->isAncestorOf(focused) || (m_bar && m_bar->isAncestorOf(focused)))
        m_focusWhenCovered[covered] = {focused, QRect(focused->mapTo(focused->window(), QPoint()), focused->size())};
}

std::optional<NavigationController::FocusWhenCovered> NavigationController::giveFocusBackTo(ViewController *uncovered)
{
    // Left alone, the focus would go along Qt's chain to whatever came next
    // (a switch that space would flip, the window's first control): the
    // control that opened the popped screen takes it back.
    const auto entry = m_focusWhenCovered.find(uncovered);
    if (entry == m_focusWhenCovered.end())
        return std::nullopt;
    const FocusWhenCovered kept = entry->second;
    m_focusWhenCovered.erase(entry);
    // Only for the keyboard: a mouse user's focus goes as Qt hands it, and
    // no list scrolls to a row the keyboard was on.
    if (topViewController() != uncovered || KeyboardControl::lastInputWasPointer(view()))
        return std::nullopt;
    // When the person is in another window (the alert whose button popped),
    // this only makes the control the one the focus comes back to as the
    // window is active again.
    if (QWidget *control = kept.control; control && control->isEnabled() && control->isVisibleTo(control->window()))
        control->setFocus(Qt::OtherFocusReason);
    return kept;
}

void NavigationController::settleFocusOn(ViewController *uncovered, QWidget *leavingView, const FocusWhenCovered &kept)
{
    // Hidden with the focus, the leaving screen would hand it along the
    // chain to a control of this one (a list's row control, which moves the
    // list's keyboard row there).
    if (leavingView) {
        CoveredFocus::letGo(leavingView);
        leavingView->hide();
    }
    QWidget *window = view()->window();
    if (topViewController() != uncovered || !window->isVisible())
        return;
    // While the leaving screen slid away the control lay under it, and the
    // window's activation (an alert closing) may have handed the focus on.
    QWidget *control = kept.control;
    if (control && control->isEnabled() && control->isVisible() && !CoveredFocus::isCovered(control)) {
        if (window->focusWidget() != control)
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *held = window->focusWidget();
    if (held && held->isVisible() && !CoveredFocus::isCovered(held))
        return; // the screen gave it to a control of its own meanwhile
    if (QWidget *neighbour = CoveredFocus::nearestInSight(window, kept.place))
        neighbour->setFocus(Qt::OtherFocusReason);
}

void NavigationController::setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers,
                                              bool animated)
{
    finishTransition();
    ViewController *leaving = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (const auto &child : std::vector(children())) {
        if (!controllers.contains(child)) {
            child->willMoveToParentViewController(nullptr);
            removed.push_back(takeChild(child.get()));
        }
    }
    // Rebuild the order; entries already here keep their state.
    std::vector<std::shared_ptr<ViewController>> kept;
    for (const auto &child : std::vector(children()))
        kept.push_back(takeChild(child.get()));
    for (const auto &controller : controllers) {
        if (!controller)
            continue;
        const bool wasHere = std::find(kept.begin(), kept.end(), controller) != kept.end();
        if (!wasHere)
            controller->willMoveToParentViewController(this);
        insertChild(controller);
    }
    stackChanged();
    ViewController *arriving = topViewController();
    if (!isViewLoaded()) {
        for (const auto &entry : removed)
            releaseLater(entry);
        return;
    }
    if (arriving == leaving) {
        for (const auto &entry : removed) {
            if (QWidget *v = entry->viewIfLoaded())
                v->setParent(nullptr);
            entry->didMoveToParentViewController(nullptr);
            releaseLater(entry);
        }
        return;
    }
    const bool push = arriving && std::find(removed.begin(), removed.end(),
                                            leaving ? leaving->shared_from_this() : nullptr) == removed.end();
    transition(leaving, arriving, animated, push, [removed] {
        for (const auto &entry : removed) {
            if (QWidget *v = entry->viewIfLoaded()) {
                v->hide();
                v->setParent(nullptr);
            }
            entry->didMoveToParentViewController(nullptr);
            releaseLater(entry);
        }
    });
}

} // namespace platform::ui
