#pragma once

#include "platform/ui/ViewController.h"
#include "platform/views/GestureRecognizer.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

namespace platform::ui {

class PageViewController;
class ScrollView;

enum class PageNavigationDirection { Forward, Reverse };

// Answers the pages next to a page; nullptr where there is none.
class PageViewControllerDataSource
{
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController &pageViewController,
                                                                 ViewController &viewController) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController &pageViewController,
                                                                ViewController &viewController) = 0;
};

// Hears of transitions the user drove with a drag; transitions asked for
// with setViewControllers() are not reported here.
class PageViewControllerDelegate
{
public:
    virtual ~PageViewControllerDelegate() = default;
    // `completed` is false when the drag was let go before it turned the
    // page and the old page settled back; `previousViewControllers` holds the
    // page shown before the drag. A drag that never uncovered a neighbour
    // (against the first or last page) is not reported.
    virtual void didFinishAnimating(PageViewController &pageViewController, bool finished,
                                    const QList<std::shared_ptr<ViewController>> &previousViewControllers,
                                    bool completed)
    {
    }
};

// A container that shows one page (a child controller) at a time and turns
// to the neighbouring page with a horizontal drag, as the phone's page
// controller with the scroll transition does.
//
// Its view holds a single scroll view; the drag is a pan recogniser attached
// to that scroll view. A page that takes presses itself (a list, a button)
// would keep them from the recogniser: a drag that starts on such a widget
// and goes sideways first is taken over by the container (a pressed button
// lets go unclicked), one that goes up or down first stays with the widget,
// and a row that scrolls sideways itself keeps every drag. The page follows
// the finger and, on release, turns when it was dragged past half the width
// (or flicked towards the next page) and settles back otherwise. Either
// switching off the recogniser or the scroll view's scrolling stops paging
// by hand. Transitions move the scroll view's content on
// platform::Clock::current() timers (0.3 s), so a manual clock steps them in
// tests.
//
// Only the page on screen is a child controller; the neighbour uncovered by
// a drag is loaded and shown beside it and becomes the child once the page
// has turned. Data source and delegate are not owned: clear them before
// they die. Main thread only.
class PageViewController : public ViewController
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool finished)>;

    PageViewController();
    ~PageViewController() override;

    void setDataSource(PageViewControllerDataSource *dataSource) { m_dataSource = dataSource; }
    PageViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(PageViewControllerDelegate *delegate) { m_delegate = delegate; }
    PageViewControllerDelegate *delegate() const { return m_delegate; }

    // The page on screen (one entry), or none yet.
    QList<std::shared_ptr<ViewController>> viewControllers() const;

    // Shows the first controller of `controllers` (the others are ignored,
    // a single page being shown at a time). Animated, the new page slides in
    // from the right (Forward) or the left (Reverse). A transition or drag
    // under way is brought to its end first. `completion` gets true once the
    // page is on screen, also when it already was; an empty list changes
    // nothing and gets false.
    void setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers,
                            PageNavigationDirection direction, bool animated, Completion completion = {});

    // The scroll view the pages lie in (the view's only subview) and the
    // drag that turns them.
    ScrollView *scrollView() const;
    GestureRecognizer *panGestureRecognizer() const { return m_pan.data(); }
    // True while a page turn (by drag or by setViewControllers) is under way.
    bool isTransitioning() const;

    // The speed, in points per second towards a neighbour, at which a
    // released drag turns the page even short of half the width.
    static constexpr double kFlickVelocity = 500.0;
    // A release within this many seconds of the last move keeps that move's
    // speed (a mouse is let go where it last was, so the release itself
    // measures no speed).
    static constexpr double kFlickWindow = 0.1;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Pages;
    friend class Pages;

    enum class Source { None, Drag, Request };

    void layoutPages();
    void handlePan(GestureRecognizer &recognizer);
    bool canStartDrag() const;
    void dragBegan(double dx, double velocityX);
    void dragChanged(double dx, double velocityX);
    void dragEnded(double dx, double velocityX);
    // A press taken by a widget inside a page, watched until it is a drag.
    bool filterPageMouse(QWidget *receiver, QEvent *event);
    void dragMoved(double dx);
    void dragReleased(double dx, double velocityX);
    // Uncovers `controller` on `side` (-1 left, +1 right) beside the page.
    void peek(const std::shared_ptr<ViewController> &controller, int side);
    void unpeek();
    void settle(bool turn);
    void scrollingEnded();
    void finishTransition(bool turn);
    void showAsCurrent(const std::shared_ptr<ViewController> &controller);
    void restOffset();

    PageViewControllerDataSource *m_dataSource = nullptr;
    PageViewControllerDelegate *m_delegate = nullptr;
    // Guarded: the view may be destroyed with a window while this lives on,
    // and every mouse event of the app passes the filter.
    QPointer<Pages> m_pages;
    QPointer<GestureRecognizer> m_pan;

    std::shared_ptr<ViewController> m_current;
    // The neighbour uncovered by a drag or brought in by a request.
    std::shared_ptr<ViewController> m_incoming;
    int m_incomingSide = 0;
    // What the transition under way was started by, and whether it is
    // settling onto the incoming page (true) or back onto the current one.
    Source m_source = Source::None;
    bool m_dragging = false;
    // Whether the drag under way has uncovered a neighbour at all: a drag
    // against an end page is no transition and is not reported.
    bool m_uncovered = false;
    double m_lastMoveVelocityX = 0.0;
    double m_lastMoveTime = 0.0;
    // A press inside a page that the page's widgets took: where it started,
    // and whether the container has made it its own drag.
    bool m_pagePressTracked = false;
    bool m_pageDragClaimed = false;
    QPointF m_pagePressPosition;
    QPointer<QWidget> m_pagePressReceiver;
    double m_pageDragLastDx = 0.0;
    double m_pageDragVelocityX = 0.0;
    bool m_settling = false;
    bool m_turning = false;
    Completion m_completion;
};

} // namespace platform::ui
