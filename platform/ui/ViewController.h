#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// How a screen is written
// -----------------------
// A screen is a ViewController subclass held by std::shared_ptr. It builds
// its widgets in viewDidLoad() (placed by frame, in design points for a
// 320 x 568 window) and moves them in viewDidLayoutSubviews() when the view's
// size changes. Containers own the screens they show; a screen reaches them
// through navigationController(), tabBarController() and
// presentingViewController().
//
//   class HelloViewController : public platform::ui::ViewController
//   {
//   protected:
//       void viewDidLoad() override
//       {
//           setTitle(QStringLiteral("Hello"));
//           m_label = new QLabel(view());
//           m_label->setTextFormat(Qt::PlainText);   // server/user text
//           navigationItem().setRightBarButtonItem(
//               platform::ui::BarButtonItem::withSystemItem(
//                   platform::ui::BarButtonItem::SystemItem::Done,
//                   [this] { dismissViewControllerAnimated(true); }));
//       }
//       void viewWillAppear(bool animated) override
//       {
//           ViewController::viewWillAppear(animated);
//           m_label->setText(currentGreeting());      // re-read on every appearance
//       }
//       void viewDidLayoutSubviews() override
//       {
//           m_label->setGeometry(20, 80, view()->width() - 40, 30);
//       }
//   private:
//       QLabel *m_label = nullptr;
//   };
//
//   auto hello = std::make_shared<HelloViewController>();
//   auto nav = std::make_shared<platform::ui::NavigationController>(hello);
//   presenter->presentViewController(nav, true, [] { /* on screen */ });
//
// Appearance order, for a push, a pop, a presentation, a dismissal and a tab
// switch alike: the leaving screen's viewWillDisappear, the arriving screen's
// viewWillAppear, [the animation, when animated], the leaving screen's
// viewDidDisappear, the arriving screen's viewDidAppear, then the completion.
// Screens get appearance calls only while their container is on screen.

namespace platform::ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class SlideTransition;

// Values match the phone platform's numbering, which the app's presentation
// rule compares against.
enum class ModalPresentationStyle {
    Automatic = -2,
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// The controller of one screen: owns a view (a QWidget made on first use),
// runs the appearance life cycle, holds child controllers and takes part in
// the chain of modal presentations. Main thread only.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController>
{
    Q_OBJECT

public:
    ViewController();
    ~ViewController() override;

    // --- View ---------------------------------------------------------
    // Loads the view on first use: loadView(), then viewDidLoad().
    QWidget *view();
    QWidget *viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return !m_view.isNull(); }
    // The controller whose root view `view` is; nullptr for any other widget.
    static ViewController *controllerOfView(const QWidget *view);
    // What names the screen `widget` lies in: the navigation title, else
    // the title, else the tab bar item's title (a tab's container), of the
    // nearest screen up its parents that has one; empty when none has.
    static QString titleOfScreenHolding(const QWidget *widget);

    QString title() const { return m_title; }
    // Also the title of the navigation item and of the tab bar item.
    void setTitle(const QString &title);
    NavigationItem &navigationItem();
    TabBarItem &tabBarItem();
    // A navigation controller inside a tab bar controller hides the tab bar
    // while any screen of its stack asks for this.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // --- Layout -------------------------------------------------------
    // Runs viewWillLayoutSubviews / viewDidLayoutSubviews when the view's
    // size changed since the last pass or setNeedsLayout() was called. Done
    // automatically on every appearance (after viewWillAppear) and on
    // resizes while on screen.
    void setNeedsLayout() { m_needsLayout = true; }
    void layoutIfNeeded();

    // --- Family -------------------------------------------------------
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    // Bookkeeping only, as on the phone: calls child's
    // willMoveToParentViewController(this); the caller places the child's
    // view and then calls child->didMoveToParentViewController(this).
    void addChildViewController(const std::shared_ptr<ViewController> &child);
    // The whole dance in one call: adds the child, puts its view into
    // `container` (this view when null) at `frame`, forwards appearance when
    // this screen is on screen, and tells the child it moved.
    void embedChildViewController(const std::shared_ptr<ViewController> &child, const QRect &frame,
                                  QWidget *container = nullptr);
    // Leaves the parent: willMove(nullptr), disappearance when on screen,
    // view taken out of the parent's hierarchy, didMove(nullptr). The parent
    // lets go of the controller once the current event has been handled.
    void removeFromParentViewController();
    // Hooks around a change of parent (nullptr when leaving).
    virtual void willMoveToParentViewController(ViewController *parent) {}
    virtual void didMoveToParentViewController(ViewController *parent) {}
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // --- Modal presentation -------------------------------------------
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    // Presents `controller` over the whole window from this screen's
    // outermost ancestor. `completion` runs once it is on screen. Ignored,
    // with a warning and no completion, when that ancestor already presents
    // a screen or `controller` is already shown somewhere.
    void presentViewController(const std::shared_ptr<ViewController> &controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screens presented by this one (or, when it presents
    // nothing, the presentation it belongs to), the whole chain above at
    // once. `completion` runs when the presenting screen is back; also at
    // once when there was nothing to dismiss.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // Both follow the parent chain, so a screen inside a presented
    // navigation controller answers for it.
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;
    // The app's process-wide presentation rule, run on every controller just
    // before it is presented (e.g. to turn Automatic into FullScreen).
    static void setPresentationHook(std::function<void(ViewController &presented)> hook);

    // --- Appearance ---------------------------------------------------
    AppearanceState appearanceState() const { return m_appearance; }
    bool isOnScreen() const
    {
        return m_appearance == AppearanceState::Appeared || m_appearance == AppearanceState::Appearing;
    }
    // Containers and the window drive appearance with these pairs; repeated
    // calls for a state the screen is already in or heading to are ignored.
    // Children whose views are shown inside this view follow along.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    // Makes the view; the default is an empty widget. An override calls
    // setView() and must not call view().
    virtual void loadView();
    void setView(QWidget *view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Containers place their bars and children here, between the two
    // layout hooks of the screen.
    virtual void layoutContentViews() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

    // For containers: adds and drops stack entries without the embedding
    // steps, and keeps a released controller alive until the current event
    // has been handled (a screen may pop itself from its own button).
    void insertChild(const std::shared_ptr<ViewController> &child, int index = -1);
    std::shared_ptr<ViewController> takeChild(ViewController *child);
    static void releaseLater(std::shared_ptr<ViewController> controller);
    const std::vector<std::shared_ptr<ViewController>> &children() const { return m_children; }
    // Whether `child`'s view is shown inside this view, so appearance
    // reaches it.
    bool showsChildView(const ViewController *child) const;

    virtual void titleDidChange() {}

private:
    ViewController *rootAncestor();
    const ViewController *rootAncestor() const;
    void finishModalTransition();
    void dismissPresentedChain(bool animated, std::function<void()> completion);

    QPointer<QWidget> m_view;
    bool m_loadingView = false;
    QString m_title;
    std::unique_ptr<NavigationItem> m_navigationItem;
    std::unique_ptr<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;

    bool m_needsLayout = true;
    QSize m_lastLayoutSize;
    bool m_inLayout = false;

    ViewController *m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;

    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::Automatic;
    std::shared_ptr<ViewController> m_presented;
    ViewController *m_presenting = nullptr;
    std::unique_ptr<SlideTransition> m_modalTransition;

    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
};

// Whether a presentation in `style` takes the whole window, so the screen
// beneath disappears (every style but the two "over" styles).
bool coversPresentingScreen(ModalPresentationStyle style);

} // namespace platform::ui
