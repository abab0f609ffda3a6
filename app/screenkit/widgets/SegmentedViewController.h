#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TitleStripControl;

// A title strip over swipeable pages of child controllers, kept in step both
// ways: a tapped title shows its page, a swiped page moves the strip. One
// page may be guarded by sign-in: tapping its title while signed out starts
// the sign-in, and the page shows once it succeeded.
//
// Screens make it a child, add its view, give it the pages (whose titles
// become the strip's titles), open the first page with
// setViewControllerPage() and colour segmentedControl(). Main thread only.
class SegmentedViewController : public platform::ui::ViewController,
                                public platform::ui::PageViewControllerDataSource,
                                public platform::ui::PageViewControllerDelegate
{
    Q_OBJECT

public:
    using Block = std::function<void()>;
    using LoginCompletion = std::function<void(const std::optional<platform::Error> &error)>;

    // The strip's height in points.
    static constexpr int kStripHeight = 38;

    SegmentedViewController();
    ~SegmentedViewController() override;

    QList<std::shared_ptr<platform::ui::ViewController>> viewControllers() const { return m_viewControllers; }
    // The strip shows the children's titles; a child without a title gets no
    // entry.
    void setViewControllers(const QList<std::shared_ptr<platform::ui::ViewController>> &controllers);

    // Selects page `page` on the strip and slides it in. An index outside the
    // children changes nothing.
    void setViewControllerPage(int page);

    // The child at the strip's selected index (nullptr when there is none).
    platform::ui::ViewController *currentViewController() const;
    int selectedIndex() const;

    // Switches paging by swiping (on after the view loads).
    void setScrollEnable(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }

    // The strip, for the screens to colour; nullptr until the view loads.
    TitleStripControl *segmentedControl() const { return m_segmentedControl; }
    platform::ui::PageViewController *pageViewController() const { return m_pageViewController.get(); }

    // The index whose page needs sign-in; -1 for none.
    int loginIndexInSegmentedControl() const { return m_loginIndex; }
    void setLoginIndexInSegmentedControl(int index) { m_loginIndex = index; }
    void setLoginSuccessBlock(Block block) { m_loginSuccessBlock = std::move(block); }
    void setLoginFailBlock(Block block) { m_loginFailBlock = std::move(block); }

    // Shows the strip's selected page (now that the user is signed in) and
    // runs the success block.
    void loginSuccessful();

    // Where the sign-in state comes from and how a sign-in is started; the
    // app's sign-in manager unless replaced (tests).
    void setLoginService(std::function<bool()> isLoggedIn, std::function<void(LoginCompletion)> login);

    // Page container data source and delegate.
    std::shared_ptr<platform::ui::ViewController> viewControllerBefore(
        platform::ui::PageViewController &pageViewController, platform::ui::ViewController &viewController) override;
    std::shared_ptr<platform::ui::ViewController> viewControllerAfter(
        platform::ui::PageViewController &pageViewController, platform::ui::ViewController &viewController) override;
    void didFinishAnimating(platform::ui::PageViewController &pageViewController, bool finished,
                            const QList<std::shared_ptr<platform::ui::ViewController>> &previousViewControllers,
                            bool completed) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // The strip's value-changed handling.
    void segmentedControlValudChanged();
    int indexOf(const platform::ui::ViewController *controller) const;
    void applyTitles();

    QList<std::shared_ptr<platform::ui::ViewController>> m_viewControllers;
    std::shared_ptr<platform::ui::PageViewController> m_pageViewController;
    std::shared_ptr<platform::ui::ViewController> m_currentViewController;
    QPointer<TitleStripControl> m_segmentedControl;
    bool m_scrollEnabled = false;
    int m_rememberedIndex = 0;
    int m_loginIndex = -1;
    // Set while a chosen page is being put on screen: a swipe still settling
    // is ended by it, and its report must not move the strip off the choice.
    bool m_showingChosenPage = false;
    Block m_loginSuccessBlock;
    Block m_loginFailBlock;
    std::function<bool()> m_isLoggedIn;
    std::function<void(LoginCompletion)> m_login;
};
