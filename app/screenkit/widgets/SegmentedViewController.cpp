/*
 * Keeps a title strip and a page container on the same child controller. A tap runs
 * segmentedControlValudChanged(), which may have to go through a sign-in before it swaps the page;
 * a finished swipe arrives in didFinishAnimating(), which moves the strip without reporting a
 * change. Both record the result in m_currentViewController, which lets the tap handler skip a
 * page that is already showing. Strip and container exist only once the view has loaded, so the
 * methods that can run earlier check for them or load the view first.
 */
#include "app/screenkit/widgets/SegmentedViewController.h"

#include "app/services/account/LoginManager.h"
#include "app/screenkit/widgets/TitleStripControl.h"

#include "platform/tables/ScrollView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/GestureRecognizer.h"

#include <QScopedValueRollback>
#include <QStringList>

using platform::ui::PageNavigationDirection;
using platform::ui::PageViewController;
using platform::ui::ViewController;

namespace {

const QColor kHighlightColor(176, 250, 2);

} // namespace

// The manager is looked up when a lambda runs, not here, so a service set through
// setLoginService() before the first tap keeps this class from touching the shared instance.
SegmentedViewController::SegmentedViewController()
    : m_isLoggedIn([] { return LoginManager::sharedInstance().isLoggedIn(); })
    , m_login([](LoginCompletion completion) { LoginManager::sharedInstance().loginWithCompletion(std::move(completion)); })
{
}

SegmentedViewController::~SegmentedViewController()
{
    // The container may outlive this controller for a moment (released
    // after the current event): it must not call back into it.
    if (m_pageViewController) {
        m_pageViewController->setDataSource(nullptr);
        m_pageViewController->setDelegate(nullptr);
    }
}

void SegmentedViewController::setLoginService(std::function<bool()> isLoggedIn,
                                              std::function<void(LoginCompletion)> login)
{
    m_isLoggedIn = std::move(isLoggedIn);
    m_login = std::move(login);
}

void SegmentedViewController::loadView()
{
    // The size only gives viewDidLoad() something to divide up; viewDidLayoutSubviews() refits
    // strip and pages to the real one.
    auto *root = new QWidget;
    root->resize(320, 568);
    setView(root);
}

void SegmentedViewController::viewDidLoad()
{
    QWidget *root = view();
    m_segmentedControl = new TitleStripControl(QRect(0, 0, root->width(), kStripHeight), root);
    m_segmentedControl->setSelectionIndicatorColor(kHighlightColor);
    m_segmentedControl->setTextColorSelected(kHighlightColor);
    m_segmentedControl->setSelectionIndicatorMode(TitleStripControl::SelectionIndicatorModeFixedWidth);
    m_segmentedControl->setSelectionIndicatorWidth(80);
    m_segmentedControl->setSelectionIndicatorHeight(2);
    m_segmentedControl->setFont(platform::ui::BundledFont::systemFont(14));
    m_segmentedControl->setTextColor(Qt::white);
    m_segmentedControl->addTarget(this, platform::ui::ControlEventValueChanged,
                                  [this](platform::ui::Control &) { segmentedControlValudChanged(); });
    m_segmentedControl->show();
    // Children set before the view loaded had no strip to put their titles on, so they are applied
    // now.
    applyTitles();

    m_pageViewController = std::make_shared<PageViewController>();
    m_pageViewController->setDataSource(this);
    m_pageViewController->setDelegate(this);
    // QRect::bottom() is the last row inside the rectangle: a strip 38 high at 0 ends at row 37,
    // and the pages start at 38.
    const int top = m_segmentedControl->geometry().bottom() + 1;
    embedChildViewController(m_pageViewController, QRect(0, top, root->width(), root->height() - top));
    setScrollEnable(m_scrollEnabled);
    setScrollEnable(true);
}

void SegmentedViewController::viewDidLayoutSubviews()
{
    // Strip and pages follow the view's width, the pages its height too.
    QWidget *root = view();
    if (m_segmentedControl)
        m_segmentedControl->setGeometry(0, 0, root->width(), kStripHeight);
    // The loaded check comes first so that a layout pass does not itself make the container load
    // its view.
    if (m_pageViewController && m_pageViewController->isViewLoaded())
        m_pageViewController->view()->setGeometry(0, kStripHeight, root->width(), root->height() - kStripHeight);
}

void SegmentedViewController::setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers)
{
    m_viewControllers = controllers;
    applyTitles();
}

void SegmentedViewController::applyTitles()
{
    if (!m_segmentedControl)
        return;
    QStringList titles;
    for (const auto &controller : m_viewControllers) {
        if (controller && !controller->title().isEmpty())
            titles << controller->title();
    }
    m_segmentedControl->setSectionTitles(titles);
}

// Compares addresses, so only the very same object matches; -1 stands both for null and for a
// controller that is not among the children.
int SegmentedViewController::indexOf(const ViewController *controller) const
{
    if (!controller)
        return -1;
    for (int i = 0; i < m_viewControllers.size(); ++i) {
        if (m_viewControllers.at(i).get() == controller)
            return i;
    }
    return -1;
}

ViewController *SegmentedViewController::currentViewController() const
{
    const int index = selectedIndex();
    return index >= 0 && index < m_viewControllers.size() ? m_viewControllers.at(index).get() : nullptr;
}

int SegmentedViewController::selectedIndex() const
{
    // Without a strip the answer is 0, so before loading currentViewController() gives the first
    // child, or nullptr when the list is empty.
    return m_segmentedControl ? m_segmentedControl->selectedIndex() : 0;
}

void SegmentedViewController::setViewControllerPage(int page)
{
    // Asking for the view loads it if needed; the strip and the container used below are made in
    // viewDidLoad().
    view();
    m_rememberedIndex = page;
    if (page < 0 || page >= m_viewControllers.size())
        return;
    // With the strip on screen this already runs the value-changed handling.
    m_segmentedControl->setSelectedIndex(page);
    // If the strip did not report the change, the handler has not recorded or shown the page, so
    // both are done here in either case.
    m_currentViewController = m_viewControllers.at(page);
    const QScopedValueRollback showing(m_showingChosenPage, true);
    m_pageViewController->setViewControllers({m_currentViewController}, PageNavigationDirection::Forward, true);
}

void SegmentedViewController::setScrollEnable(bool enabled)
{
    m_scrollEnabled = enabled;
    if (!m_pageViewController || !m_pageViewController->isViewLoaded())
        return;
    // The container's drag is a recogniser on its scroll view; both must
    // agree for paging by hand to stop.
    for (QObject *child : m_pageViewController->view()->children()) {
        auto *subview = qobject_cast<QWidget *>(child);
        if (!subview)
            continue;
        for (platform::ui::GestureRecognizer *recognizer : platform::ui::gestureRecognizers(subview))
            recognizer->setEnabled(enabled);
        // The search ends at the first scroll view; recognisers on the siblings ahead of it have
        // been switched as well.
        if (auto *scrollView = qobject_cast<platform::ui::ScrollView *>(subview)) {
            scrollView->setScrollEnabled(enabled);
            break;
        }
    }
}

void SegmentedViewController::segmentedControlValudChanged()
{
    if (!m_segmentedControl)
        return;
    const int index = m_segmentedControl->selectedIndex();
    if (index == m_loginIndex && !(m_isLoggedIn && m_isLoggedIn())) {
        // The page stays as it is until the user has signed in.
        if (!m_login)
            return;
        // The sign-in may outlast this controller. The completion therefore holds it weakly, and
        // the locked pointer keeps it alive until the callback is done.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        m_login([weakSelf](const std::optional<platform::Error> &error) {
            auto self = std::static_pointer_cast<SegmentedViewController>(weakSelf.lock());
            if (!self)
                return;
            if (error) {
                // Runs a copy, so the block may replace itself through the setter without
                // destroying the function being run.
                if (const Block fail = self->m_loginFailBlock)
                    fail();
                return;
            }
            self->loginSuccessful();
        });
        return;
    }
    // Until a page has been shown indexOf() gives -1, so a first tap on title 0 is not mistaken
    // for a repeat.
    if (index == indexOf(m_currentViewController.get()) || index < 0 || index >= m_viewControllers.size())
        return;
    m_currentViewController = m_viewControllers.at(index);
    // The direction compares with the index last stored here or by setViewControllerPage(): with 2
    // stored, 0 goes in reverse and 3 forward. The new index is stored only after this, as the old
    // one is needed here.
    const auto direction =
        index < m_rememberedIndex ? PageNavigationDirection::Reverse : PageNavigationDirection::Forward;
    {
        const QScopedValueRollback showing(m_showingChosenPage, true);
        m_pageViewController->setViewControllers({m_currentViewController}, direction, false);
    }
    m_rememberedIndex = index;
}

void SegmentedViewController::loginSuccessful()
{
    // The handler reads the strip afresh, so a title chosen during the sign-in is the one that
    // counts. It also asks m_isLoggedIn again, which must answer true by now or the guarded title
    // starts another sign-in.
    segmentedControlValudChanged();
    if (const Block success = m_loginSuccessBlock)
        success();
}

std::shared_ptr<ViewController> SegmentedViewController::viewControllerBefore(PageViewController &,
                                                                              ViewController &viewController)
{
    const int index = indexOf(&viewController);
    // Both the first child (0) and an unknown controller (-1) have no page before them.
    return index > 0 ? m_viewControllers.at(index - 1) : nullptr;
}

std::shared_ptr<ViewController> SegmentedViewController::viewControllerAfter(PageViewController &,
                                                                             ViewController &viewController)
{
    const int index = indexOf(&viewController);
    // An unknown controller gives -1, and -1 + 1 would pass for the first child, hence the lower
    // bound.
    return index >= 0 && index + 1 < m_viewControllers.size() ? m_viewControllers.at(index + 1) : nullptr;
}

void SegmentedViewController::didFinishAnimating(PageViewController &pageViewController, bool,
                                                 const QList<std::shared_ptr<ViewController>> &, bool completed)
{
    // A swipe that was let go and slid back is not completed: the old page is still there and the
    // strip already matches it.
    if (!completed || m_showingChosenPage)
        return;
    // The list passed in holds the previous pages, so the container is asked for the one it shows
    // now.
    const QList<std::shared_ptr<ViewController>> shown = pageViewController.viewControllers();
    if (shown.isEmpty())
        return;
    m_currentViewController = shown.first();
    // The strip follows the page; the screen is not told, nothing was tapped.
    if (m_segmentedControl)
        m_segmentedControl->setSelectedIndex(indexOf(m_currentViewController.get()), true, false);
}
