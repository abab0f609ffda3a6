/*
 * Checks how screens come and go: as a window's root, presented over one another, dismissed singly
 * or as a chain, and embedded as children. The recording screens of a test append their life-cycle
 * calls to the fixture's one log, so an expected list fixes the order between screens as well as
 * within one. An unanimated change is complete when its call returns; an animated one makes its
 * "will" calls at once and its "did" calls and completion when the manual clock is advanced.
 * Beside the log, the tests compare the links between presenter and presented screen and the state
 * of their views.
 */
#include "tests/platform/ui/RecordingViewController.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/ModalTransitionStyle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SlideTransition.h"
#include "platform/views/ViewLayer.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using kova::test::RecordingViewController;
using platform::ui::ModalPresentationStyle;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

class ViewControllerTest : public ::testing::Test
{
protected:
    // One list shared by the screens a test makes. Completions write into it too, which places
    // them in order with the appearance calls.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<RecordingViewController> make(const QString &name)
    {
        return RecordingViewController::make(name, log);
    }
    // A root screen in a visible window, with the log cleared.
    std::shared_ptr<RecordingViewController> showRoot(Window &window)
    {
        auto root = make(QStringLiteral("A"));
        window.setRootViewController(root);
        window.show();
        log->clear();
        return root;
    }
    // By now the test's own window and screens, being locals of its body, are gone; work they left
    // in the event queue is run here, before the next test, while the log still exists.
    ~ViewControllerTest() override { QCoreApplication::processEvents(); }
};

TEST_F(ViewControllerTest, WindowHasTheDesignSizeAndRootViewFollowsResizes)
{
    Window window;
    EXPECT_EQ(window.size(), QSize(320, 568));
    auto root = make(QStringLiteral("A"));
    window.setRootViewController(root);
    window.show();
    // The resize comes after the show, so the root view has to follow a change and not just take
    // its first size from the window.
    window.resize(375, 667);
    EXPECT_EQ(root->view()->geometry(), QRect(0, 0, 375, 667));
}

TEST_F(ViewControllerTest, ShowingTheWindowLoadsLaysOutAndAppearsTheRoot)
{
    Window window;
    auto root = make(QStringLiteral("A"));
    // Layout passes are logged on request only; the lists in the other tests carry no layout
    // entries.
    root->recordLayout = true;
    window.setRootViewController(root);
    window.show();
    // The first layout falls between the two appearance calls: in willAppear the view has not been
    // laid out yet, in didAppear it has.
    EXPECT_EQ(*log, QStringList({"A:load", "A:willAppear", "A:layout", "A:didAppear"}));

    log->clear();
    window.hide();
    EXPECT_EQ(*log, QStringList({"A:willDisappear", "A:didDisappear"}));
}

TEST_F(ViewControllerTest, PresentAndDismissRunAppearanceInOrderThenCompletion)
{
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));

    // The completion writes to the same log, so "presented" as the last entry proves that it runs
    // after both screens have finished changing.
    a->presentViewController(b, false, [this] { log->append("presented"); });
    EXPECT_EQ(*log, QStringList({"B:load", "A:willDisappear", "B:willAppear", "A:didDisappear",
                                 "B:didAppear", "presented"}));
    // The link is kept on both sides and has to be cleared on both when the screen goes.
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());
    EXPECT_EQ(window.topMostController(), b.get());
    EXPECT_EQ(b->view()->geometry(), window.rect());
    EXPECT_TRUE(a->view()->isHidden()) << "a full-screen presentation covers its presenter";

    log->clear();
    b->dismissViewControllerAnimated(false, [this] { log->append("dismissed"); });
    // The mirror image of presenting: now B leaves and is named first in each pair, and A comes
    // back.
    EXPECT_EQ(*log, QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear",
                                 "dismissed"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_FALSE(a->view()->isHidden());
}

TEST_F(ViewControllerTest, AnimatedPresentationFinishesOnTheClock)
{
    // Animations run on this clock, so nothing moves until advance() is called. It is declared
    // before the window and therefore outlives it.
    platform::ScopedManualClock clock;
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    bool done = false;

    a->presentViewController(b, true, [&done] { done = true; });
    // Only the first half has happened: B is loaded and both screens know of the change, but
    // neither has finished it.
    EXPECT_EQ(*log, QStringList({"B:load", "A:willDisappear", "B:willAppear"}));
    EXPECT_FALSE(done);
    clock.clock.advance(1.0);
    EXPECT_TRUE(done);
    // Skips the three entries already compared above and looks at what the clock added.
    EXPECT_EQ(log->mid(3), QStringList({"A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(b->view()->pos(), QPoint(0, 0));

    log->clear();
    done = false;
    // Called on the presenter this time; A has B presented, so it is B that goes, just as when B
    // dismisses itself.
    a->dismissViewControllerAnimated(true, [&done] { done = true; });
    EXPECT_EQ(*log, QStringList({"B:willDisappear", "A:willAppear"}));
    clock.clock.advance(1.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(log->mid(2), QStringList({"B:didDisappear", "A:didAppear"}));
}

// A completion may start the next change at once: a screen presented from
// a dismissal's completion, and a dismissal started from a presentation's,
// still slide all the way and end with their appearance and completion.
TEST_F(ViewControllerTest, AChangeStartedFromACompletionRunsToItsEnd)
{
    platform::ScopedManualClock clock;
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    auto c = make(QStringLiteral("C"));
    a->presentViewController(b, true);
    clock.clock.advance(1.0);
    log->clear();

    bool presented = false;
    // C is presented while the clock is still being advanced, from inside the completion of B's
    // dismissal. The one step of 1.0 below has to carry both slides to their end.
    a->dismissViewControllerAnimated(true, [&] { a->presentViewController(c, true, [&] { presented = true; }); });
    clock.clock.advance(1.0);
    EXPECT_TRUE(presented);
    EXPECT_EQ(a->presentedViewController(), c.get());
    EXPECT_EQ(c->view()->pos(), QPoint(0, 0));
    // Only the tail is compared: A first came back from B's dismissal and then went again for C,
    // and these two entries close the second change.
    EXPECT_EQ(log->mid(log->size() - 2), QStringList({"A:didDisappear", "C:didAppear"}));

    bool dismissed = false;
    // Clears C away at once, so the second half starts from A alone.
    a->dismissViewControllerAnimated(false);
    auto d = make(QStringLiteral("D"));
    // The reverse nesting: the dismissal starts inside the completion of the presentation, and
    // again a single step of the clock covers both.
    a->presentViewController(d, true, [&] { a->dismissViewControllerAnimated(true, [&] { dismissed = true; }); });
    clock.clock.advance(1.0);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(a->isOnScreen());
}

TEST_F(ViewControllerTest, CrossDissolveFadesInPlaceBothWays)
{
    platform::ScopedManualClock clock;
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    // The style belongs to the screen being presented, not to its presenter, and serves for both
    // its arrival and its departure.
    platform::ui::setModalTransitionStyle(*b, platform::ui::ModalTransitionStyle::CrossDissolve);
    bool done = false;

    a->presentViewController(b, true, [&done] { done = true; });
    // Stops halfway, where a slide would show an offset and a dissolve an alpha near 0.5; anything
    // from 0.4 to 0.6 passes.
    clock.clock.advance(platform::ui::SlideTransition::kDuration / 2);
    EXPECT_EQ(b->view()->pos(), QPoint(0, 0)) << "a dissolve never slides";
    EXPECT_NEAR(platform::ui::ViewLayer::alpha(b->view()), 0.5, 0.1);
    EXPECT_FALSE(a->view()->isHidden()) << "the presenter shows through while it fades in";
    clock.clock.advance(1.0);
    EXPECT_TRUE(done);
    EXPECT_TRUE(a->view()->isHidden());
    // While fading, the view is drawn through an effect; at full alpha that has to be gone.
    EXPECT_EQ(b->view()->graphicsEffect(), nullptr) << "drawn directly once opaque";

    done = false;
    a->dismissViewControllerAnimated(true, [&done] { done = true; });
    clock.clock.advance(platform::ui::SlideTransition::kDuration / 2);
    EXPECT_EQ(b->view()->pos(), QPoint(0, 0));
    EXPECT_NEAR(platform::ui::ViewLayer::alpha(b->view()), 0.5, 0.1);
    // The presenter must be back in view from the start of the fade-out, as it shows through B
    // while B fades.
    EXPECT_FALSE(a->view()->isHidden());
    clock.clock.advance(1.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->presentedViewController(), nullptr);

    // Presented again the ordinary way, it slides up whole.
    platform::ui::setModalTransitionStyle(*b, platform::ui::ModalTransitionStyle::CoverVertical);
    a->presentViewController(b, true);
    clock.clock.advance(platform::ui::SlideTransition::kDuration / 2);
    // Halfway up, B is still below its resting place at y 0. An alpha of exactly 1.0 shows that
    // nothing of the earlier fade sticks to the view.
    EXPECT_GT(b->view()->y(), 0);
    EXPECT_EQ(platform::ui::ViewLayer::alpha(b->view()), 1.0);
    clock.clock.advance(1.0);
}

TEST_F(ViewControllerTest, DismissingFromTheBottomRemovesTheWholeChain)
{
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    auto c = make(QStringLiteral("C"));
    // Builds the chain A, B, C, each full screen over the one before, so only C is in sight.
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    EXPECT_EQ(window.topMostController(), c.get());
    log->clear();

    a->dismissViewControllerAnimated(false);
    // B is covered by C and already gone from sight: it hears nothing.
    EXPECT_EQ(*log, QStringList({"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // The link between B and C has to be cut as well, although the call was made on A; otherwise B
    // would still count as presenting.
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
}

// The top of a chain sliding away (a sign-in screen leaving once its page
// is done) when the whole chain is dismissed from the bottom at once (the
// onboarding under it ending): the root comes back on screen, and takes the
// next presentation.
TEST_F(ViewControllerTest, DismissingTheChainWhileItsTopSlidesAwayBringsTheRootBack)
{
    platform::ScopedManualClock clock;
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    auto c = make(QStringLiteral("C"));
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    // Animated, and the clock is not advanced: C is still sliding away when the whole chain is
    // dismissed.
    c->dismissViewControllerAnimated(true);
    log->clear();

    a->dismissViewControllerAnimated(false);
    // Asks only whether the entries are there, not in which order, and prints the whole log on
    // failure.
    EXPECT_TRUE(log->contains(QStringLiteral("A:willAppear"))) << log->join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(log->contains(QStringLiteral("A:didAppear"))) << log->join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(a->view()->isVisible());
    EXPECT_FALSE(b->view()->isVisible());

    auto d = make(QStringLiteral("D"));
    a->presentViewController(d, false);
    EXPECT_EQ(window.topMostController(), d.get());
    // Gives the interrupted slide of C the time it had left. Its end, if it still came, must not
    // take D down or change who is on top.
    clock.clock.advance(1.0);
    EXPECT_EQ(window.topMostController(), d.get());
}

TEST_F(ViewControllerTest, ScreensInsideAPresentedNavigationAnswerForIt)
{
    Window window;
    auto a = showRoot(window);
    auto inner = make(QStringLiteral("B"));
    auto nav = std::make_shared<NavigationController>(inner);
    a->presentViewController(nav, false);

    // The inner screen was not presented itself; the answer comes from the navigation controller
    // around it.
    EXPECT_EQ(inner->presentingViewController(), a.get());
    EXPECT_EQ(a->presentedViewController(), nav.get());
    EXPECT_EQ(inner->navigationController(), nav.get());
    EXPECT_EQ(inner->appearanceState(), platform::ui::AppearanceState::Appeared);

    // Presenting from a child goes through its outermost ancestor.
    auto c = make(QStringLiteral("C"));
    inner->presentViewController(c, false);
    EXPECT_EQ(c->presentingViewController(), nav.get());

    log->clear();
    // The navigation has presented C, so the call takes C away. Had it presented nothing, the same
    // call would concern the navigation's own presentation by A.
    inner->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(a->presentedViewController(), nav.get()) << "only what the navigation presented goes";
    // B is heard because it is the screen in sight inside the navigation. The navigation has no
    // entries, being a plain controller that writes no log.
    EXPECT_EQ(*log, QStringList({"C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear"}));
}

TEST_F(ViewControllerTest, PresentingTwiceOrAShownScreenIsIgnored)
{
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    a->presentViewController(b, false);

    bool called = false;
    // A already presents B, so C is refused, and a refused presentation does not run its
    // completion either.
    a->presentViewController(make(QStringLiteral("C")), false, [&called] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(a->presentedViewController(), b.get());

    auto other = make(QStringLiteral("D"));
    // The other way round: D is free to present, but B is already presented by A and must keep
    // that link.
    other->presentViewController(b, false, [&called] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(b->presentingViewController(), a.get());
}

TEST_F(ViewControllerTest, DismissWithNothingPresentedStillCompletes)
{
    Window window;
    auto a = showRoot(window);
    bool called = false;
    // Although animated is asked for, there is nothing to wait for: the completion runs before the
    // call returns and no screen hears anything. A caller can thus rely on it to go on.
    a->dismissViewControllerAnimated(true, [&called] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(ViewControllerTest, OverFullScreenLeavesThePresenterOnScreen)
{
    Window window;
    auto a = showRoot(window);
    auto b = make(QStringLiteral("B"));
    b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    a->presentViewController(b, false);
    // A stays visible around or beneath B, so it gets no appearance calls, neither now nor when B
    // leaves.
    EXPECT_EQ(*log, QStringList({"B:load", "B:willAppear", "B:didAppear"}));
    EXPECT_FALSE(a->view()->isHidden());

    log->clear();
    b->dismissViewControllerAnimated(false);
    EXPECT_EQ(*log, QStringList({"B:willDisappear", "B:didDisappear"}));
}

TEST_F(ViewControllerTest, PresentationHookSeesEveryPresentedScreen)
{
    // The hook gets the screen by reference and may still change its style before it is shown.
    // This one turns Automatic and PageSheet into FullScreen and leaves the others alone.
    ViewController::setPresentationHook([](ViewController &presented) {
        if (presented.modalPresentationStyle() == ModalPresentationStyle::Automatic
            || presented.modalPresentationStyle() == ModalPresentationStyle::PageSheet)
            presented.setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    });
    Window window;
    auto a = showRoot(window);
    auto sheet = make(QStringLiteral("B"));
    sheet->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    a->presentViewController(sheet, false);
    EXPECT_EQ(sheet->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
    sheet->dismissViewControllerAnimated(false);

    auto over = make(QStringLiteral("C"));
    over->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    a->presentViewController(over, false);
    EXPECT_EQ(over->modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
    // The hook is static and would go on changing styles in later tests; an empty function removes
    // it.
    ViewController::setPresentationHook({});
}

TEST_F(ViewControllerTest, EmbeddedChildFollowsItsParentsAppearance)
{
    Window window;
    auto a = showRoot(window);
    auto child = make(QStringLiteral("C"));

    a->embedChildViewController(child, QRect(10, 20, 100, 50));
    // A is already on screen, so the child appears at once, between the two move calls. Its view
    // is loaded only after willMove.
    EXPECT_EQ(*log, QStringList({"C:willMove", "C:load", "C:willAppear", "C:didAppear", "C:didMove"}));
    EXPECT_EQ(child->parentViewController(), a.get());
    EXPECT_EQ(child->view()->geometry(), QRect(10, 20, 100, 50));

    log->clear();
    a->presentViewController(make(QStringLiteral("B")), false);
    // In each phase the parent is told before its child, and both finish before B has appeared.
    EXPECT_EQ(*log, QStringList({"B:load", "A:willDisappear", "C:willDisappear", "B:willAppear",
                                 "A:didDisappear", "C:didDisappear", "B:didAppear"}));

    // Brings A and its child back on screen; that is why the removal below includes disappearance
    // calls between willLeave and didLeave.
    a->dismissViewControllerAnimated(false);
    log->clear();
    child->removeFromParentViewController();
    EXPECT_EQ(*log, QStringList({"C:willLeave", "C:willDisappear", "C:didDisappear", "C:didLeave"}));
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(a->childViewControllers().isEmpty());
    // The view still exists, since the child is held here, but it has left the parent's view tree.
    EXPECT_FALSE(a->view()->isAncestorOf(child->view()));
}

TEST_F(ViewControllerTest, HiddenChildViewGetsNoAppearance)
{
    Window window;
    auto a = showRoot(window);
    auto child = make(QStringLiteral("C"));
    // Does the steps of embedding by hand, since the view has to be hidden before
    // didMoveToParentViewController() is called.
    a->addChildViewController(child);
    child->view()->setParent(a->view());
    child->view()->hide();
    child->didMoveToParentViewController(a.get());
    log->clear();

    window.hide();
    // The child never appeared, so it must not be told to disappear with its parent.
    EXPECT_EQ(*log, QStringList({"A:willDisappear", "A:didDisappear"}));
}

// A screen may end its own life from its own button; it must survive until
// that handler has returned.
class SelfDismissing : public RecordingViewController
{
public:
    using RecordingViewController::RecordingViewController;
    void closeAndKeepWorking()
    {
        // The dismissal is unanimated and has run to its end when this returns, yet the next line
        // still uses the object's own members.
        dismissViewControllerAnimated(false);
        record(QStringLiteral("stillAlive"));
    }
};

TEST_F(ViewControllerTest, ScreenDismissingItselfOutlivesItsHandler)
{
    Window window;
    auto a = showRoot(window);
    auto b = std::make_shared<SelfDismissing>(QStringLiteral("B"), log);
    // Watches the screen without keeping it alive. Once b is reset below, only the presentation
    // holds it, so the dismissal decides how long it lives.
    std::weak_ptr<SelfDismissing> weak = b;
    a->presentViewController(b, false);
    SelfDismissing *raw = b.get();
    b.reset();

    // Called through a raw pointer, so the test itself adds no reference that would hide a release
    // that comes too early.
    raw->closeAndKeepWorking();
    EXPECT_TRUE(log->contains("B:stillAlive"));
    EXPECT_FALSE(weak.expired());
    // The reference that outlived the dismissal is dropped from the event queue, after the handler
    // is off the stack.
    QCoreApplication::processEvents();
    EXPECT_TRUE(weak.expired()) << "released once the event has been handled";
}

} // namespace
