/*
 * Carries a screen through its life: its view is made on first use, laid out, and told when it
 * appears and disappears. Screens form a tree of children and, from the top of each tree, a chain
 * of modal presentations. Ownership runs down through m_children and m_presented, while m_parent
 * and m_presenting point back without owning and must be cleared when a link is cut. Appearance
 * calls come in begin and end pairs that pass from a screen to its children. Containers must pair
 * them and keep the order of move calls, view changes and unlinking.
 */
#include "platform/ui/ViewController.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ListAccessible.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ModalTransitionStyle.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/views/CoveredFocus.h"

#include <QDebug>
#include <QEvent>

#include <algorithm>

namespace platform::ui {

namespace {

std::function<void(ViewController &)> &presentationHook()
{
    static std::function<void(ViewController &)> hook;
    return hook;
}

} // namespace

// The two styles named here leave the presenting screen in sight, so it is not hidden and gets no
// appearance calls when something is presented over it or dismissed.
bool coversPresentingScreen(ModalPresentationStyle style)
{
    return style != ModalPresentationStyle::OverFullScreen
        && style != ModalPresentationStyle::OverCurrentContext;
}

ViewController::ViewController()
{
    ListAccessible::install();
}

ViewController::~ViewController()
{
    // A running transition works on views that are detached or deleted below, so it goes first.
    m_modalTransition.reset();
    // Children may outlive this controller when someone else holds them;
    // their views must not die with this one.
    for (const auto &child : m_children) {
        child->m_parent = nullptr;
        if (QWidget *childView = child->viewIfLoaded(); childView && m_view && m_view->isAncestorOf(childView))
            childView->setParent(nullptr);
    }
    if (m_presented) {
        m_presented->m_presenting = nullptr;
        // When the host's view has no parent, the presented view was put inside it and would be
        // deleted with m_view.
        if (QWidget *presentedView = m_presented->viewIfLoaded())
            presentedView->setParent(nullptr);
    }
    delete m_view.data();
}

// Makes the view on the first call. m_loadingView keeps a loadView() that calls view() from
// recursing; such a call returns null until setView() has run. The flag is cleared before
// viewDidLoad(), by which time the view is in place. A loadView() that sets nothing gets a plain
// widget.
QWidget *ViewController::view()
{
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
        m_loadingView = false;
        m_needsLayout = true;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(new QWidget);
}

namespace {
// Marks a root view with its controller, so code holding only the view can
// find the screen it belongs to (the phone's responder chain).
constexpr char kControllerProperty[] = "kovaViewController";
} // namespace

void ViewController::setView(QWidget *view)
{
    if (m_view == view)
        return;
    if (m_view) {
        // The old view is cut loose from this controller but not deleted.
        m_view->removeEventFilter(this);
        m_view->setProperty(kControllerProperty, QVariant());
    }
    m_view = view;
    if (m_view) {
        m_view->installEventFilter(this);
        // The QPointer turns null when the controller dies, so a view that outlives it leads to no
        // screen instead of a dangling one.
        m_view->setProperty(kControllerProperty, QVariant::fromValue(QPointer<QObject>(this)));
    }
}

ViewController *ViewController::controllerOfView(const QWidget *view)
{
    if (!view)
        return nullptr;
    const QPointer<QObject> owner = view->property(kControllerProperty).value<QPointer<QObject>>();
    auto *controller = qobject_cast<ViewController *>(owner.data());
    return controller && controller->m_view == view ? controller : nullptr;
}

// Walks up from the widget and takes the first title found, asking each screen for its navigation
// item's title, then its own, then its tab's. A screen with none of them passes the question on to
// the screen around it. An empty string means that no screen had one.
QString ViewController::titleOfScreenHolding(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        ViewController *screen = controllerOfView(w);
        if (!screen)
            continue;
        if (!screen->navigationItem().title().isEmpty())
            return screen->navigationItem().title();
        if (!screen->title().isEmpty())
            return screen->title();
        if (!screen->tabBarItem().title().isEmpty())
            return screen->tabBarItem().title();
    }
    return {};
}

void ViewController::setTitle(const QString &title)
{
    // Stored before the items are touched, because both are made on first use and start out with
    // m_title. Titles set on the items separately are overwritten here.
    m_title = title;
    navigationItem().setTitle(title);
    tabBarItem().setTitle(title);
    titleDidChange();
}

NavigationItem &ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = std::make_unique<NavigationItem>(m_title);
    return *m_navigationItem;
}

TabBarItem &ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = std::make_unique<TabBarItem>();
        m_tabBarItem->setTitle(m_title);
    }
    return *m_tabBarItem;
}

// --- Layout -------------------------------------------------------------

void ViewController::layoutIfNeeded()
{
    // The m_inLayout check stops the hooks below from starting a second layout inside the first,
    // for instance by resizing the view.
    if (!m_view || m_inLayout)
        return;
    if (!m_needsLayout && m_lastLayoutSize == m_view->size())
        return;
    m_inLayout = true;
    // Cleared before the hooks run, so that m_needsLayout set again from within them holds for the
    // next call.
    m_needsLayout = false;
    m_lastLayoutSize = m_view->size();
    viewWillLayoutSubviews();
    layoutContentViews();
    viewDidLayoutSubviews();
    m_inLayout = false;
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Off screen the next appearance lays out, after viewWillAppear.
    if (watched == m_view && event->type() == QEvent::Resize && isOnScreen())
        layoutIfNeeded();
    return QObject::eventFilter(watched, event);
}

// --- Family ---------------------------------------------------------------

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> list;
    for (const auto &child : m_children)
        list.append(child.get());
    return list;
}

void ViewController::insertChild(const std::shared_ptr<ViewController> &child, int index)
{
    if (!child || child.get() == this)
        return;
    // A child of another controller is moved out with its own pair of move calls; those for the
    // new parent are left to the caller.
    if (child->m_parent && child->m_parent != this) {
        child->willMoveToParentViewController(nullptr);
        releaseLater(child->m_parent->takeChild(child.get()));
        child->didMoveToParentViewController(nullptr);
    }
    // A child that is already here keeps its position, so reordering means taking it out first.
    if (child->m_parent == this)
        return;
    child->m_parent = this;
    if (index < 0 || index > int(m_children.size()))
        m_children.push_back(child);
    else
        m_children.insert(m_children.begin() + index, child);
}

// Cuts the link and hands the reference to the caller, or null if the screen is not a child here.
// It sends no move or appearance calls and leaves the view where it is, so callers do that in the
// order they need.
std::shared_ptr<ViewController> ViewController::takeChild(ViewController *child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const auto &entry) { return entry.get() == child; });
    if (it == m_children.end())
        return nullptr;
    auto taken = *it;
    m_children.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void ViewController::releaseLater(std::shared_ptr<ViewController> controller)
{
    // The empty task holds the reference, so it is the task and not the calling method that drops
    // it.
    if (controller)
        Dispatch::runOnMainThread([keep = std::move(controller)] {});
}

bool ViewController::showsChildView(const ViewController *child) const
{
    const QWidget *childView = child->viewIfLoaded();
    // isHidden() is about the view's own flag, so a child still counts as shown while a widget
    // above it is not yet visible.
    return m_view && childView && !childView->isHidden() && m_view->isAncestorOf(childView);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController> &child)
{
    if (!child || child->m_parent == this || child.get() == this)
        return;
    // The matching didMoveToParentViewController() is left to the caller, who sends it once the
    // view is in place, as embedChildViewController() does.
    child->willMoveToParentViewController(this);
    insertChild(child);
}

void ViewController::embedChildViewController(const std::shared_ptr<ViewController> &child,
                                              const QRect &frame, QWidget *container)
{
    if (!child || child->m_parent == this || child.get() == this)
        return;
    addChildViewController(child);
    QWidget *host = container ? container : view();
    QWidget *childView = child->view();
    childView->setParent(host);
    childView->setGeometry(frame);
    childView->show();
    // If this screen is off screen, the child gets its appearance calls later, along with this
    // one's.
    if (isOnScreen()) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
    child->didMoveToParentViewController(this);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    // The screen hears that it disappears while its view is still in the parent, and is unlinked
    // only after that. The reference from takeChild() keeps it alive through the last move call.
    willMoveToParentViewController(nullptr);
    if (isOnScreen()) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    if (m_view && parent->viewIfLoaded() && parent->viewIfLoaded()->isAncestorOf(m_view)) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
    auto self = parent->takeChild(this);
    didMoveToParentViewController(nullptr);
    releaseLater(std::move(self));
}

NavigationController *ViewController::navigationController() const
{
    // Finds the nearest one. A presented screen has no m_parent, so the search ends there and does
    // not cross over to the presenting screen.
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *tabs = qobject_cast<TabBarController *>(p))
            return tabs;
    }
    return nullptr;
}

ViewController *ViewController::rootAncestor()
{
    // Presentation links are kept on this topmost screen, so every screen of a tree gives the same
    // answer about what is presented.
    ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

const ViewController *ViewController::rootAncestor() const
{
    const ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

// --- Modal presentation -------------------------------------------------------

void ViewController::setPresentationHook(std::function<void(ViewController &)> hook)
{
    presentationHook() = std::move(hook);
}

ViewController *ViewController::presentedViewController() const
{
    return rootAncestor()->m_presented.get();
}

ViewController *ViewController::presentingViewController() const
{
    return rootAncestor()->m_presenting;
}

void ViewController::finishModalTransition()
{
    if (m_modalTransition)
        m_modalTransition->finishNow();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController> &controller,
                                           bool animated, std::function<void()> completion)
{
    ViewController *host = rootAncestor();
    // A refused presentation, here or below, returns without calling the completion.
    if (!controller || controller->m_parent || controller->m_presenting || controller.get() == host) {
        qWarning("ViewController: cannot present a screen that is already shown");
        return;
    }
    // The transition under way may be a dismissal, which clears m_presented as it ends, so it has
    // to finish before that is checked.
    host->finishModalTransition();
    if (host->m_presented) {
        qWarning("ViewController: the screen already presents another one; presentation ignored");
        return;
    }
    // Runs before the style is read, so the hook can still change it.
    if (presentationHook())
        presentationHook()(*controller);
    const bool covers = coversPresentingScreen(controller->m_presentationStyle);

    host->m_presented = controller;
    controller->m_presenting = host;

    QWidget *hostView = host->view();
    // The presented view becomes a sibling of the host's view, so that the host can be hidden
    // beneath it. A host view without a parent has to hold the presented view itself; it is then
    // never hidden, and the frame is its own rect, not its geometry.
    QWidget *container = hostView->parentWidget() ? hostView->parentWidget() : hostView;
    const QRect frame = container == hostView ? hostView->rect() : hostView->geometry();
    QWidget *presentedView = controller->view();
    // Where the keyboard was, to come back to as the screen is dismissed.
    CoveredFocus::remember(presentedView);
    presentedView->setParent(container);
    presentedView->setGeometry(frame);
    presentedView->show();
    presentedView->raise();

    // Read once, before the calls below change the state, so that finish() ends just what was
    // begun.
    const bool onScreen = host->isOnScreen();
    if (onScreen) {
        if (covers)
            host->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    auto finish = [host, controller, covers, onScreen, hostView, container,
                   completion = std::move(completion)] {
        if (covers && container != hostView)
            hostView->hide();
        if (onScreen) {
            if (covers)
                host->endAppearanceTransition();
            controller->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (animated) {
        auto done = [host, finish = std::move(finish)] {
            // Let go before the completion runs: a presentation or a
            // dismissal it starts keeps the transition it makes.
            const auto ended = std::move(host->m_modalTransition);
            finish();
        };
        // The slide starts one screen height further down: a frame at 0, 0 that is 568 high moves
        // from y 568 to 0.
        if (modalTransitionStyle(*controller) == ModalTransitionStyle::CrossDissolve)
            host->m_modalTransition = SlideTransition::fade(presentedView, 0.0, 1.0, std::move(done));
        else
            host->m_modalTransition = std::make_unique<SlideTransition>(
                presentedView, frame.topLeft() + QPoint(0, frame.height()), frame.topLeft(), std::move(done));
    } else {
        finish();
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController *root = rootAncestor();
    // If A presents B and B presents C, a call on A takes away B and C, a call on B takes away C,
    // and a call on C goes through B and takes away C.
    ViewController *host = root->m_presented ? root : root->m_presenting;
    if (!host) {
        if (completion)
            completion();
        return;
    }
    host->dismissPresentedChain(animated, std::move(completion));
}

void ViewController::dismissPresentedChain(bool animated, std::function<void()> completion)
{
    // Transitions under way end first: a screen of the chain that was
    // sliding away is gone before the chain is taken, so the screen that
    // stays on top of it is the one that leaves, and this one returns.
    finishModalTransition();
    for (auto p = m_presented; p; p = p->m_presented)
        p->finishModalTransition();
    if (!m_presented) {
        if (completion)
            completion();
        return;
    }
    // The chain above this screen, bottom first.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = m_presented; p; p = p->m_presented)
        chain.push_back(p);

    const auto top = chain.back();
    const bool topOnScreen = top->isOnScreen();
    // This screen went away only if the one it presented directly covers it, so the style of the
    // chain's first entry decides whether it appears again.
    const bool returns = topOnScreen && coversPresentingScreen(chain.front()->m_presentationStyle);

    std::vector<ViewController *> leaving;
    // Goes from the top down and notes who was told, so that finish() ends the same screens. One
    // covered by a full screen above it has already disappeared and is passed over.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->isOnScreen()) {
            (*it)->beginAppearanceTransition(false, animated);
            leaving.push_back(it->get());
        }
    }
    QWidget *hostView = view();
    // The presentation may have hidden this view; it must be visible before the top one slides
    // off.
    hostView->show();
    if (returns)
        beginAppearanceTransition(true, animated);
    // Only the top screen slides away; the ones between are gone at once.
    for (const auto &entry : chain) {
        if (entry != top && entry->viewIfLoaded())
            entry->viewIfLoaded()->hide();
    }

    // The copied chain holds every screen until the views are detached and the links cleared, even
    // though the m_presented references are dropped on the way.
    auto finish = [this, chain, leaving, returns, completion = std::move(completion)] {
        for (ViewController *controller : leaving)
            controller->endAppearanceTransition();
        if (returns)
            endAppearanceTransition();
        // The focus goes back to the control that opened the chain (or its
        // nearest neighbour), not along the window's chain as the screens
        // hide with it.
        for (const auto &entry : chain) {
            if (QWidget *v = entry->viewIfLoaded())
                CoveredFocus::letGo(v);
        }
        for (const auto &entry : chain) {
            if (QWidget *v = entry->viewIfLoaded()) {
                v->hide();
                v->setParent(nullptr);
            }
            entry->m_presenting = nullptr;
        }
        if (QWidget *first = chain.front()->viewIfLoaded())
            CoveredFocus::giveBack(first);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->m_presented.reset();
        // Moving it out leaves m_presented null before the completion runs, so the completion can
        // present another screen.
        releaseLater(std::move(m_presented));
        for (const auto &entry : chain)
            releaseLater(entry);
        if (completion)
            completion();
    };
    QWidget *topView = top->viewIfLoaded();
    if (animated && topView) {
        auto done = [this, finish = std::move(finish)] {
            // As for a presentation: what the completion starts keeps its
            // own transition.
            const auto ended = std::move(m_modalTransition);
            finish();
        };
        const QPoint from = topView->pos();
        if (modalTransitionStyle(*top) == ModalTransitionStyle::CrossDissolve)
            m_modalTransition = SlideTransition::fade(topView, 1.0, 0.0, std::move(done));
        else
            m_modalTransition =
                std::make_unique<SlideTransition>(topView, from, from + QPoint(0, topView->height()), std::move(done));
    } else {
        finish();
    }
}

// --- Appearance ---------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (isOnScreen())
            return;
        // Loads the view first, so that viewDidLoad() comes before viewWillAppear(). The layout
        // after that picks up size changes which eventFilter() let pass while the screen was off
        // screen.
        view();
        m_appearance = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
        layoutIfNeeded();
    } else {
        if (!isOnScreen())
            return;
        m_appearance = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Loops over a copy, since the callbacks may add or remove children.
    for (const auto &child : std::vector(m_children)) {
        if (showsChildView(child.get()))
            child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    // Kept because m_appearance changes before the children are compared with it. In a settled
    // state this call does nothing, so an end without a begin has no effect.
    const AppearanceState ending = m_appearance;
    if (ending == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        layoutIfNeeded();
        viewDidAppear(m_appearanceAnimated);
    } else if (ending == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    // Children that began with this screen end with it; a child that a
    // container is moving the other way finishes on its own transition.
    for (const auto &child : std::vector(m_children)) {
        if (child->m_appearance == ending)
            child->endAppearanceTransition();
    }
}

} // namespace platform::ui
