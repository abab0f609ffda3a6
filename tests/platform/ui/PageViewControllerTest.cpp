/*
 * Drives a paged container with requested page changes and synthesised mouse drags, then checks
 * which page is left as its only child, where its scroll view rests and what its delegate hears. A
 * shared fixture supplies three recording pages, a clock moved by hand and a shown window.
 * Requests go in through setViewControllers; drags go in as mouse events, either on the scroll
 * view itself or on the window so that page content can take the press. Animations and settling
 * move on by advancing the clock, so final positions are checked only after that.
 */
#include "tests/platform/ui/RecordingViewController.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/GestureRecognizer.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using kova::test::RecordingViewController;
using platform::ui::PageNavigationDirection;
using platform::ui::PageViewController;
using platform::ui::ViewController;

namespace {

// Pages A, B, C in a row.
class Pages : public platform::ui::PageViewControllerDataSource, public platform::ui::PageViewControllerDelegate
{
public:
    QList<std::shared_ptr<ViewController>> pages;

    struct Finish
    {
        bool completed;
        QString previous;
    };
    // show() does not clear this list, so a count covers the whole test up to that point.
    QList<Finish> finishes;

    // Matches by address, not by title; -1 means the controller is not one of these pages.
    int indexOf(const ViewController &controller) const
    {
        for (int i = 0; i < pages.size(); ++i) {
            if (pages.at(i).get() == &controller)
                return i;
        }
        return -1;
    }
    std::shared_ptr<ViewController> viewControllerBefore(PageViewController &, ViewController &controller) override
    {
        const int i = indexOf(controller);
        // The test i > 0 rules out both the first page and the unknown -1. Null tells the
        // container there is no neighbour on that side.
        return i > 0 ? pages.at(i - 1) : nullptr;
    }
    std::shared_ptr<ViewController> viewControllerAfter(PageViewController &, ViewController &controller) override
    {
        const int i = indexOf(controller);
        // The check i >= 0 is needed because -1 + 1 is 0, which would pass the size test and offer
        // A as the neighbour of an unknown page. For C, 2 + 1 < 3 fails and the answer is null.
        return i >= 0 && i + 1 < pages.size() ? pages.at(i + 1) : nullptr;
    }
    void didFinishAnimating(PageViewController &, bool, const QList<std::shared_ptr<ViewController>> &previous,
                            bool completed) override
    {
        finishes << Finish{completed, previous.isEmpty() ? QString() : previous.first()->title()};
    }
};

// Member order matters: destruction runs in reverse, so the window and the container go before the
// Pages object, which the container was given by plain address.
class PageViewControllerTest : public ::testing::Test
{
protected:
    platform::ScopedManualClock clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    Pages pages;
    std::shared_ptr<PageViewController> container = std::make_shared<PageViewController>();
    platform::ui::Window window;

    void SetUp() override
    {
        // Indexes 0, 1 and 2 in the tests mean A, B and C. All three write to one log, so the
        // order of calls across pages can be compared.
        for (const char *name : {"A", "B", "C"})
            pages.pages << RecordingViewController::make(QString::fromLatin1(name), log);
        container->setDataSource(&pages);
        container->setDelegate(&pages);
        window.setRootViewController(container);
        window.show();
    }
    // The body runs before any member is destroyed, so events still queued are delivered while the
    // window and pages exist.
    ~PageViewControllerTest() override { QCoreApplication::processEvents(); }

    // Puts a page up without animation as a starting point, then empties the log so that it holds
    // only what the test does next.
    void show(int page)
    {
        container->setViewControllers({pages.pages.at(page)}, PageNavigationDirection::Forward, false);
        log->clear();
    }

    QString shownTitle() const
    {
        const auto shown = container->viewControllers();
        return shown.isEmpty() ? QString() : shown.first()->title();
    }
    // Asks the containment side, where shownTitle() asks the paging side; checking both catches a
    // page that is no longer shown but is still a child.
    QStringList childTitles() const
    {
        QStringList titles;
        for (ViewController *child : container->childViewControllers())
            titles << child->title();
        return titles;
    }

    // A horizontal drag across the page, `secondsPerStep` of clock time
    // passing between moves, then whatever settling follows.
    void drag(int dx, double secondsPerStep = 0.2)
    {
        QWidget *surface = container->scrollView();
        const QPoint from(160, 300);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // Multiplying before dividing makes the last step land exactly on dx: for -200 the x
        // positions are 110, 60, 10 and -40.
        for (int i = 1; i <= 4; ++i) {
            // The time between moves sets the speed of the drag. With dx = -100, 0.2 gives 125
            // points a second and 0.01 gives 2500.
            clock.clock.advance(secondsPerStep);
            QTest::mouseMove(surface, from + QPoint(dx * i / 4, 0));
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(dx, 0));
        // Long enough for the page to settle, so callers can check the resting state straight
        // away.
        clock.clock.advance(1.0);
    }
};

TEST_F(PageViewControllerTest, ShowsOnePageAtATimeAsItsOnlyChild)
{
    QList<bool> completions;
    auto record = [&](bool finished) { completions << finished; };
    container->setViewControllers({pages.pages.at(0)}, PageNavigationDirection::Forward, false, record);
    EXPECT_EQ(childTitles(), QStringList{"A"});
    QWidget *pageA = pages.pages.at(0)->view();
    EXPECT_TRUE(pageA->isVisible());
    EXPECT_EQ(QRect(pageA->mapTo(container->view(), QPoint(0, 0)), pageA->size()), QRect(0, 0, 320, 568));

    log->clear();
    container->setViewControllers({pages.pages.at(1)}, PageNavigationDirection::Forward, false, record);
    EXPECT_EQ(childTitles(), QStringList{"B"});
    EXPECT_FALSE(container->view()->isAncestorOf(pageA));
    // The old page is taken out completely before the new one is touched. B loads its view only
    // here, after it has been told of its new parent.
    EXPECT_EQ(*log, QStringList({"A:willLeave", "A:willDisappear", "A:didDisappear", "A:didLeave", "B:willMove",
                                 "B:load", "B:willAppear", "B:didAppear", "B:didMove"}));

    // The page already shown, and nothing to show.
    container->setViewControllers({pages.pages.at(1)}, PageNavigationDirection::Forward, true, record);
    // Both requests ask for animation yet answer without the clock moving: the page already shown
    // reports true, an empty list reports false and leaves B in place.
    container->setViewControllers({}, PageNavigationDirection::Forward, true, record);
    EXPECT_EQ(completions, QList<bool>({true, true, true, false}));
    EXPECT_EQ(shownTitle(), "B");
    EXPECT_TRUE(pages.finishes.isEmpty()) << "requested changes are not reported to the delegate";
}

struct RequestCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    PageNavigationDirection direction;
    int incomingSign; // where the new page starts: right of the old (+1) or left (-1)
};

class PageRequestTest : public PageViewControllerTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(PageRequestTest, AnimatedChangeSlidesTheNewPageInFromItsSide)
{
    // Starting from B and asking for C in both directions shows that the direction alone picks the
    // side, not C's place in the data source.
    show(1);
    bool completed = false;
    container->setViewControllers({pages.pages.at(2)}, GetParam().direction, true,
                                  [&](bool finished) { completed = finished; });
    EXPECT_TRUE(container->isTransitioning());
    // Stops part-way through the slide; the further 0.5 below carries it past the end.
    clock.clock.advance(0.1);
    QWidget *incoming = pages.pages.at(2)->view();
    const int x = incoming->mapTo(container->view(), QPoint(0, 0)).x();
    EXPECT_EQ(x > 0 ? 1 : -1, GetParam().incomingSign) << "x = " << x;
    EXPECT_LT(std::abs(x), 320) << "under way";
    // The incoming page is already visible but becomes a child only when the slide has finished,
    // at which point B is dropped.
    EXPECT_EQ(childTitles(), QStringList{"B"});
    EXPECT_FALSE(completed);

    clock.clock.advance(0.5);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(container->isTransitioning());
    EXPECT_EQ(childTitles(), QStringList{"C"});
    EXPECT_EQ(incoming->mapTo(container->view(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_TRUE(pages.finishes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Directions, PageRequestTest,
                         ::testing::Values(RequestCase{"Forward", PageNavigationDirection::Forward, 1},
                                           RequestCase{"Reverse", PageNavigationDirection::Reverse, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

struct DragCase
{
    const char *name;
    int startPage;
    // Negative moves the finger left, towards the next page; positive moves it right, towards the
    // previous one.
    int dx;
    double secondsPerStep;
    const char *expectedPage;
    // What the delegate hears: "" nothing, else "completed" / "cancelled".
    const char *reported;
};

class PageDragTest : public PageViewControllerTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(PageDragTest, DragTurnsThePageOnlyWhenItGoesFarOrFastEnough)
{
    const DragCase &c = GetParam();
    show(c.startPage);
    drag(c.dx, c.secondsPerStep);
    EXPECT_EQ(shownTitle(), QString::fromLatin1(c.expectedPage));
    EXPECT_EQ(childTitles(), QStringList{QString::fromLatin1(c.expectedPage)});
    EXPECT_FALSE(container->isTransitioning());
    // The resting offset is one page width whichever page is shown, even at either end of the row.
    EXPECT_EQ(container->scrollView()->contentOffset(), QPointF(320, 0)) << "back at rest";

    const QString reported = QString::fromLatin1(c.reported);
    if (reported.isEmpty()) {
        EXPECT_TRUE(pages.finishes.isEmpty());
        return;
    }
    ASSERT_EQ(pages.finishes.size(), 1);
    EXPECT_EQ(pages.finishes.first().completed, reported == "completed");
    EXPECT_EQ(pages.finishes.first().previous, pages.pages.at(c.startPage)->title());
}

// Half a page is 160, so 200 turns it even when slow, while 100 turns it only as a flick. At the
// ends there is no neighbour, so no transition starts and nothing is reported, not even for a fast
// drag.
INSTANTIATE_TEST_SUITE_P(
    Drags, PageDragTest,
    ::testing::Values(DragCase{"LeftPastHalfShowsNext", 0, -200, 0.2, "B", "completed"},
                      DragCase{"RightPastHalfShowsPrevious", 1, 200, 0.2, "A", "completed"},
                      DragCase{"ShortSlowDragSettlesBack", 1, -100, 0.2, "B", "cancelled"},
                      DragCase{"ShortFlickTurns", 1, -100, 0.01, "C", "completed"},
                      DragCase{"PastTheLastPageNothingMoves", 2, -200, 0.2, "C", ""},
                      DragCase{"BeforeTheFirstPageNothingMoves", 0, 200, 0.01, "A", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageViewControllerTest, DragDoesNotMoveAnEndPage)
{
    show(2);
    QWidget *surface = container->scrollView();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(surface, QPoint(100, 300));
    EXPECT_EQ(container->scrollView()->contentOffset(), QPointF(320, 0));
    // The offset counts from the press point, not the last move: 300 is 100 to the right of 200,
    // so 320 - 100 = 220.
    QTest::mouseMove(surface, QPoint(300, 300));
    EXPECT_EQ(container->scrollView()->contentOffset(), QPointF(220, 0)) << "follows the finger towards B";
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 300));
    clock.clock.advance(1.0);
    EXPECT_EQ(shownTitle(), "C");
}

TEST_F(PageViewControllerTest, EitherTheRecogniserOrScrollingStopsPagingByHand)
{
    // The view's first subview is the scroll view, with the drag recogniser on it.
    QWidget *first = qobject_cast<QWidget *>(container->view()->children().value(0));
    ASSERT_EQ(first, container->scrollView());
    ASSERT_EQ(platform::ui::gestureRecognizers(first), QList<platform::ui::GestureRecognizer *>{
                                                           container->panGestureRecognizer()});
    show(0);

    // Each switch is tried with the other one on, so each is shown to stop paging by itself.
    container->panGestureRecognizer()->setEnabled(false);
    drag(-200);
    EXPECT_EQ(shownTitle(), "A");

    container->panGestureRecognizer()->setEnabled(true);
    container->scrollView()->setScrollEnabled(false);
    drag(-200);
    EXPECT_EQ(shownTitle(), "A");
    EXPECT_TRUE(pages.finishes.isEmpty());

    // The same drag with both switches on turns the page, which proves the two earlier drags
    // failed because of the switches.
    container->scrollView()->setScrollEnabled(true);
    drag(-200);
    EXPECT_EQ(shownTitle(), "B");
}

TEST_F(PageViewControllerTest, DragOverAPageThatTakesPressesStillTurnsIt)
{
    // Pages are mostly vertical lists, which take the presses on them for
    // their own scrolling: a sideways drag across one still turns the page,
    // an up-and-down one scrolls the list and leaves the page alone.
    auto list = new platform::ui::ScrollView(pages.pages.at(1)->view());
    // The content is as wide as the list but taller, so the list can scroll only up and down.
    list->setGeometry(0, 0, 320, 568);
    list->setContentSize(QSizeF(320, 2000));
    show(1);
    QWindow *screen = window.windowHandle();
    ASSERT_TRUE(screen);
    // Hides the fixture's drag(): these events go to the window, and Qt passes them to the widget
    // under the pointer, so the list or button gets the press first.
    auto drag = [&](QPoint from, QPoint delta) {
        QTest::mousePress(screen, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            clock.clock.advance(0.2);
            QTest::mouseMove(screen, from + delta * i / 4);
        }
        QTest::mouseRelease(screen, Qt::LeftButton, {}, from + delta);
        clock.clock.advance(1.0);
    };

    drag(QPoint(160, 300), QPoint(0, -200));
    EXPECT_EQ(shownTitle(), "B");
    EXPECT_GT(list->contentOffset().y(), 0) << "the list scrolled";
    EXPECT_TRUE(pages.finishes.isEmpty());

    drag(QPoint(260, 300), QPoint(-200, 0));
    EXPECT_EQ(shownTitle(), "C");
    ASSERT_EQ(pages.finishes.size(), 1);
    EXPECT_TRUE(pages.finishes.first().completed);

    // A row that scrolls across keeps sideways drags for itself.
    show(1);
    // Back at the top, content and page coordinates agree, so the row at 400 to 500 lies under the
    // press at y = 450.
    list->setContentOffset(QPointF(0, 0));
    auto row = new platform::ui::ScrollView(list->contentView());
    row->setGeometry(0, 400, 320, 100);
    row->setContentSize(QSizeF(1000, 100));
    // A child added to a widget already on screen stays hidden until shown; the list was added
    // before its page appeared.
    row->show();
    drag(QPoint(260, 450), QPoint(-200, 0));
    EXPECT_EQ(shownTitle(), "B");
    EXPECT_GT(row->contentOffset().x(), 0) << "the row scrolled";

    // A button where the drag began is let go without a click.
    show(1);
    auto button = new QPushButton(QStringLiteral("Go"), list->contentView());
    button->setGeometry(200, 100, 100, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // Ends at x = 200, still inside the button, where an ordinary release would count as a click.
    // No click therefore means the paging drag took the press away.
    drag(QPoint(260, 120), QPoint(-60, 0));
    EXPECT_EQ(shownTitle(), "B") << "too short to turn";
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(clicks, 0);

    // Switched off, a sideways drag over a list turns nothing.
    show(1);
    container->panGestureRecognizer()->setEnabled(false);
    drag(QPoint(260, 300), QPoint(-200, 0));
    EXPECT_EQ(shownTitle(), "B");
}

TEST_F(PageViewControllerTest, RequestDuringADragEndsTheDragUnturned)
{
    show(0);
    QWidget *surface = container->scrollView();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 300));
    // 260 points is well past half a page, so this drag would have turned to B had it been left to
    // finish.
    QTest::mouseMove(surface, QPoint(40, 300));
    container->setViewControllers({pages.pages.at(2)}, PageNavigationDirection::Forward, false);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(40, 300));
    clock.clock.advance(1.0);

    EXPECT_EQ(childTitles(), QStringList{"C"});
    EXPECT_FALSE(pages.pages.at(1)->view()->isVisible()) << "the uncovered page was put away";
    // The single report belongs to the interrupted drag; the request for C adds none.
    ASSERT_EQ(pages.finishes.size(), 1);
    EXPECT_FALSE(pages.finishes.first().completed);
}

} // namespace
