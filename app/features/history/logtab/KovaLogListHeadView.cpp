/*
 * Builds a sideways paged scroll view of three pages and keeps the dots and the spoken description
 * on the page in view. The parts come from getters that make them on first call and lean on each
 * other: the pace page asks for the distance page, which asks for the overview, and each page asks
 * for the scroll view, so any entry point builds what it needs. drawLogPlot() fills the pages and
 * then has layoutPages() set the scrollable width.
 */
#include "app/features/history/logtab/KovaLogListHeadView.h"

#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/PageControl.h"

#include <algorithm>

using platform::ui::PageControl;
using platform::ui::ScrollView;

QString KovaLogListHeadView::pageName(int page)
{
    static const QStringList names{QStringLiteral("Overview"), QStringLiteral("Distance chart"),
                                   QStringLiteral("Pace chart")};
    // Clamped, so a page number from beyond either end still has a name: 3 reads as "Pace chart",
    // -1 as "Overview".
    return names.value(std::clamp(page, 0, int(names.size()) - 1));
}

KovaLogListHeadView::KovaLogListHeadView(const QRect &frame, QWidget *parent) : platform::ui::View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
}

ScrollView *KovaLogListHeadView::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new ScrollView(this);
        m_scrollView->setGeometry(rect());
        m_scrollView->setPagingEnabled(true);
        m_scrollView->setDelegate(this);
        // A swipe turns the pages; by keyboard Tab reaches them and the
        // arrows turn them (a carousel's keys), and the pages are read out
        // by the one showing.
        m_scrollView->setFocusPolicy(Qt::StrongFocus);
        m_scrollView->setAccessibleName(QStringLiteral("Charts"));
        m_scrollView->setAccessibleDescription(pageName(0));
        platform::ui::KeyboardControl::trackKeyboardFocus(m_scrollView);
        m_scrollView->show();
        // Made together with the scroll view because layoutPages() checks only m_scrollView before
        // it uses m_pageControl.
        pageControl();
    }
    return m_scrollView;
}

PageControl *KovaLogListHeadView::pageControl()
{
    if (!m_pageControl) {
        m_pageControl = new PageControl(QRect(0, height() - 20, width(), 20), this);
        m_pageControl->setNumberOfPages(3);
        m_pageControl->setEnabled(false); // the dots only show the page
        m_pageControl->raise();
        m_pageControl->show();
    }
    return m_pageControl;
}

KovaLogListHeadOverView *KovaLogListHeadView::overView()
{
    if (!m_overView) {
        m_overView = new KovaLogListHeadOverView(scrollView()->contentView());
        m_overView->setGeometry(0, 0, width(), kOverviewHeight);
        m_overView->setAccessibleName(pageName(0));
        m_overView->show();
    }
    return m_overView;
}

KovaPlotView *KovaLogListHeadView::distancePlotView()
{
    if (!m_distancePlotView) {
        // Starts one page width along. At a header height of 210 the chart is 180 tall and the
        // dots take 190 to 210, below it.
        m_distancePlotView = new KovaPlotView(QRect(overView()->width(), 0, width(), height() - 30),
                                              scrollView()->contentView());
        m_distancePlotView->setPlotType(KovaPlotView::kPlotTypeDistance);
        m_distancePlotView->setAccessibleName(pageName(1));
        m_distancePlotView->show();
    }
    return m_distancePlotView;
}

KovaPlotView *KovaLogListHeadView::pacePlotView()
{
    if (!m_pacePlotView) {
        const QRect distance = distancePlotView()->geometry();
        m_pacePlotView = new KovaPlotView(QRect(distance.x() + distance.width(), 0, width(), distance.height()),
                                          scrollView()->contentView());
        m_pacePlotView->setPlotType(KovaPlotView::kPlotTypePace);
        m_pacePlotView->setAccessibleName(pageName(2));
        m_pacePlotView->show();
    }
    return m_pacePlotView;
}

void KovaLogListHeadView::drawLogPlot()
{
    overView()->calculateStats();
    distancePlotView()->drawPlot();
    pacePlotView()->drawPlot();
    // Comes last: the content width is measured from the pace page, which may have been made just
    // above.
    layoutPages();
}

void KovaLogListHeadView::layoutPages()
{
    // Works on the members, not the getters, so that a resize before first use creates nothing.
    if (!m_scrollView)
        return;
    m_scrollView->setGeometry(rect());
    m_pageControl->setGeometry(0, height() - 20, width(), 20);
    if (m_overView)
        m_overView->setGeometry(0, 0, width(), kOverviewHeight);
    if (m_distancePlotView)
        m_distancePlotView->setGeometry(width(), 0, width(), height() - 30);
    if (m_pacePlotView)
        m_pacePlotView->setGeometry(2 * width(), 0, width(), height() - 30);
    // QRect::right() is x + width - 1, hence the + 1: at a width of 375 the third page starts at
    // 750, right() is 1124 and the content is 1125 wide, three full pages.
    const int right = m_pacePlotView ? m_pacePlotView->geometry().right() + 1 : 0;
    m_scrollView->setContentSize(QSizeF(std::max(right, width()), height()));
}

void KovaLogListHeadView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutPages();
}

void KovaLogListHeadView::scrollViewDidScroll(ScrollView *view)
{
    const double pageWidth = view->width();
    if (pageWidth <= 0)
        return;
    // Adding half a page picks the nearest one: at a width of 375, an offset of 180 gives 0.98,
    // page 0, and 200 gives 1.03, page 1.
    const int page = int((pageWidth / 2 + view->contentOffset().x()) / pageWidth);
    pageControl()->setCurrentPage(page);
    view->setAccessibleDescription(pageName(page));
}
