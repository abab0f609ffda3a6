/*
 * Divides the content into pages as wide as the view and signals when the page under the view's
 * centre changes. contentOffsetChanged() compares pageForOffset() with m_currentPage and emits
 * only on a difference.
 */
#include "platform/tables/PagingScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

PagingScrollView::PagingScrollView(QWidget *parent)
    : ScrollView(parent)
{
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
}

void PagingScrollView::setNumberOfPages(int count)
{
    m_pageCount = std::max(0, count);
    setContentSize(QSizeF(std::max(width(), width() * m_pageCount), height()));
    // A new count can change the clamped page even if the offset stays put.
    contentOffsetChanged();
}

int PagingScrollView::numberOfPages() const
{
    if (width() <= 0)
        return 0;
    return static_cast<int>(std::ceil(contentSize().width() / width()));
}

void PagingScrollView::scrollToPage(int page, bool animated)
{
    const int last = std::max(0, numberOfPages() - 1);
    setContentOffset(QPointF(width() * std::clamp(page, 0, last), contentOffset().y()), animated);
}

int PagingScrollView::pageForOffset() const
{
    if (width() <= 0)
        return 0;
    // Half a width is added, so the page turns midway: at width 300, offset 140 gives page 0 and
    // offset 160 gives page 1.
    const int page = static_cast<int>(std::floor((width() / 2.0 + contentOffset().x()) / width()));
    return std::clamp(page, 0, std::max(0, numberOfPages() - 1));
}

void PagingScrollView::contentOffsetChanged()
{
    if (m_resizing)
        return;
    const int page = pageForOffset();
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged(page);
}

void PagingScrollView::resizeEvent(QResizeEvent *event)
{
    // Pages follow the view's width: keep showing the same page.
    const int page = m_currentPage;
    // The old offset means another page at the new width: 600 is page 2 at width 300 but page 1 at
    // 600. Reports wait until the base class is done.
    m_resizing = true;
    ScrollView::resizeEvent(event);
    m_resizing = false;
    if (m_pageCount > 0)
        setContentSize(QSizeF(std::max(width(), width() * m_pageCount), height()));
    setContentOffset(QPointF(width() * page, contentOffset().y()));
}

} // namespace platform::ui
