/*
 * Keeps a row of child screens, one tab bar and the selected index in step. A tap comes in through
 * the bar's handler, passes the delegate and ends in setSelectedIndex(), while
 * setViewControllers() replaces the whole set. Both call showSelected() when another screen comes
 * to the front; it lays out first and then sends the appearance calls. m_selected is an index into
 * children() and has to be renewed whenever that list changes. The bar and the selected view get
 * their frames in layoutContentViews(), reached through layoutIfNeeded().
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

namespace platform::ui {

TabBarController::TabBarController(TabBar *customBar)
    : m_tabBar(customBar ? customBar : new TabBar)
{
    m_tabBar->setTapHandler([this](int index) { userTapped(index); });
    connect(m_tabBar, &TabBar::translucencyChanged, this, [this] {
        setNeedsLayout();
        layoutIfNeeded();
    });
}

TabBarController::~TabBarController()
{
    // Before loadView() the bar has no parent and is deleted here. Afterwards the root view owns
    // it, and the base destructor deletes it along with that view.
    if (m_tabBar && !m_tabBar->parentWidget())
        delete m_tabBar.data();
}

void TabBarController::loadView()
{
    auto *root = new QWidget;
    root->resize(320, 568);
    m_tabBar->setParent(root);
    m_tabBar->show();
    setView(root);
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < int(children().size()) ? children().at(m_selected).get() : nullptr;
}

bool TabBarController::isTabBarHidden() const
{
    auto *nav = qobject_cast<NavigationController *>(selectedViewController());
    return nav && nav->wantsBottomBarHidden();
}

QRect TabBarController::contentFrame() const
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return {};
    if (isTabBarHidden() || m_tabBar->isTranslucent())
        return root->rect();
    return root->rect().adjusted(0, 0, 0, -TabBar::kHeight);
}

void TabBarController::layoutContentViews()
{
    QWidget *root = viewIfLoaded();
    const int overhang = m_tabBar->topOverhang();
    // The overhang grows the widget upwards only: in a root 568 points high, an overhang of 20
    // makes it start at 499 and be 69 high, so it still ends at 568.
    m_tabBar->setGeometry(0, root->height() - TabBar::kHeight - overhang, root->width(), TabBar::kHeight + overhang);
    m_tabBar->setVisible(!isTabBarHidden());
    m_tabBar->raise();
    if (ViewController *selected = selectedViewController()) {
        QWidget *selectedView = selected->view();
        // setParent() hides a widget and puts it on top of its new siblings, so the bar is raised
        // again and the show() below is needed.
        if (selectedView->parentWidget() != root) {
            selectedView->setParent(root);
            m_tabBar->raise();
        }
        selectedView->setGeometry(contentFrame());
        selectedView->show();
    }
}

void TabBarController::updateTabBarVisibility()
{
    if (!isViewLoaded())
        return;
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBarController::setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers)
{
    ViewController *leaving = selectedViewController();
    std::shared_ptr<ViewController> keepLeaving = leaving ? leaving->shared_from_this() : nullptr;
    for (const auto &child : std::vector(children())) {
        if (!controllers.contains(child)) {
            child->willMoveToParentViewController(nullptr);
            // The selected screen keeps its view and its closing move call until showSelected()
            // has sent its disappearance calls; the end of this method catches up on both.
            if (child.get() != leaving) {
                if (QWidget *v = child->viewIfLoaded(); v && viewIfLoaded() && viewIfLoaded()->isAncestorOf(v))
                    v->setParent(nullptr);
            }
            auto taken = takeChild(child.get());
            if (child.get() != leaving)
                taken->didMoveToParentViewController(nullptr);
            releaseLater(std::move(taken));
        }
    }
    std::vector<std::shared_ptr<ViewController>> kept;
    // Staying children are taken out and put back in the new order without move calls, because
    // insertChild() leaves a child that is already here where it stands.
    for (const auto &child : std::vector(children()))
        kept.push_back(takeChild(child.get()));
    for (const auto &controller : controllers) {
        if (!controller)
            continue;
        if (std::find(kept.begin(), kept.end(), controller) == kept.end())
            controller->willMoveToParentViewController(this);
        insertChild(controller);
        if (std::find(kept.begin(), kept.end(), controller) == kept.end())
            controller->didMoveToParentViewController(this);
    }
    QList<TabBarItem *> items;
    // Read from children() rather than the argument, so that skipped null entries and duplicates
    // cannot shift the button indices.
    for (const auto &child : children())
        items.append(&child->tabBarItem());
    m_tabBar->setItems(items);

    int index = -1;
    // With B selected among A, B, C, the new list C, B keeps B at index 1, while C, A falls back
    // to index 0. An empty list leaves -1.
    for (int i = 0; i < int(children().size()); ++i) {
        if (children().at(i).get() == leaving)
            index = i;
    }
    if (index < 0 && !children().empty())
        index = 0;
    // Set directly, as setSelectedIndex() would ignore a new screen that lands on the old index.
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    if (leaving && selectedViewController() != leaving) {
        showSelected(leaving);
        // The old screen left the tabs altogether.
        if (!leaving->parentViewController()) {
            if (QWidget *v = leaving->viewIfLoaded())
                v->setParent(nullptr);
            leaving->didMoveToParentViewController(nullptr);
        }
    } else if (!leaving) {
        showSelected(nullptr);
    }
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(children().size()) || index == m_selected)
        return;
    ViewController *leaving = selectedViewController();
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    showSelected(leaving);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    for (int i = 0; i < int(children().size()); ++i) {
        if (children().at(i).get() == controller)
            setSelectedIndex(i);
    }
}

void TabBarController::showSelected(ViewController *leaving)
{
    if (!isViewLoaded())
        return;
    ViewController *arriving = selectedViewController();
    const bool onScreen = isOnScreen();
    // Lay out first so the arriving view is in place, shown and sized
    // before it hears that it appears.
    setNeedsLayout();
    layoutIfNeeded();
    if (onScreen) {
        if (leaving)
            leaving->beginAppearanceTransition(false, false);
        if (arriving)
            arriving->beginAppearanceTransition(true, false);
    }
    // Hiding the old view also keeps later appearance calls of this controller from it, as
    // showsChildView() passes over hidden children.
    if (leaving && leaving->viewIfLoaded())
        leaving->viewIfLoaded()->hide();
    if (onScreen) {
        if (leaving)
            leaving->endAppearanceTransition();
        if (arriving)
            arriving->endAppearanceTransition();
    }
}

void TabBarController::userTapped(int index)
{
    if (index < 0 || index >= int(children().size()))
        return;
    ViewController *controller = children().at(index).get();
    if (m_delegate && !m_delegate->shouldSelectViewController(*this, *controller))
        return;
    if (index == m_selected) {
        if (auto *nav = qobject_cast<NavigationController *>(controller))
            nav->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(index);
    }
    if (m_delegate)
        m_delegate->didSelectViewController(*this, *controller);
}

} // namespace platform::ui
