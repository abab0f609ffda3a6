/*
 * Keeps cells only for the pages that meet the viewport and recycles the others by identifier.
 * Reloads, page removal, offset changes and resizes all lead to layoutCells(), which queues cells
 * that left, asks the data source for the missing ones and announces them to the delegate.
 * m_visibleCells maps a page to its cell, and m_reuseQueues holds the hidden cells waiting for
 * another page.
 */
#include "platform/tables/PagingCollectionView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

PagingCollectionView::PagingCollectionView(QWidget *parent)
    : PagingScrollView(parent)
{
}

PagingCollectionView::~PagingCollectionView() = default;

void PagingCollectionView::setDataSource(PagingCollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void PagingCollectionView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell *PagingCollectionView::dequeueReusableCell(const QString &reuseIdentifier, int)
{
    QList<CollectionViewCell *> &queue = m_reuseQueues[reuseIdentifier];
    if (!queue.isEmpty()) {
        CollectionViewCell *cell = queue.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    if (factory == m_factories.cend() || !*factory)
        return nullptr;
    CollectionViewCell *cell = (*factory)();
    if (!cell)
        return nullptr;
    // Counts only cells the factory really made; cells taken from a queue return earlier.
    ++m_cellsMade;
    cell->setReuseIdentifier(reuseIdentifier);
    // The content view becomes the cell's Qt parent and so deletes it. setParent() also leaves the
    // widget hidden until layoutCells() shows it.
    cell->setParent(contentView());
    return cell;
}

void PagingCollectionView::reloadData()
{
    for (CollectionViewCell *cell : std::as_const(m_visibleCells))
        enqueue(cell);
    m_visibleCells.clear();
    m_pageCount = m_dataSource ? std::max(0, m_dataSource->numberOfPages(this)) : 0;
    // This calls the virtual contentOffsetChanged(), which already lays out cells, so the visible
    // map and m_pageCount must be up to date before it.
    setNumberOfPages(m_pageCount);
    layoutCells();
}

void PagingCollectionView::deletePage(int page)
{
    if (page < 0 || page >= m_pageCount)
        return;
    if (CollectionViewCell *cell = m_visibleCells.take(page))
        enqueue(cell);
    QMap<int, CollectionViewCell *> moved;
    // Later cells keep their content and only change key: with pages 1 and 2 in sight, deleting
    // page 1 turns page 2 into page 1.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        moved.insert(it.key() > page ? it.key() - 1 : it.key(), it.value());
    m_visibleCells = moved;
    // The data source must have dropped the page before this call, because its answer becomes the
    // new count.
    m_pageCount = m_dataSource ? std::max(0, m_dataSource->numberOfPages(this)) : m_pageCount - 1;
    // Kept on the page in view, or the last one left.
    const int shown = std::clamp(currentPage(), 0, std::max(0, m_pageCount - 1));
    setNumberOfPages(m_pageCount);
    // Uses the page read before setNumberOfPages(), which may itself change the current page.
    setContentOffset(QPointF(width() * shown, contentOffset().y()));
    layoutCells();
}

void PagingCollectionView::contentOffsetChanged()
{
    PagingScrollView::contentOffsetChanged();
    layoutCells();
}

void PagingCollectionView::resizeEvent(QResizeEvent *event)
{
    PagingScrollView::resizeEvent(event);
    // Page 0 has offset 0 at any width, so frames are refreshed here rather than left to an offset
    // change.
    layoutCells();
}

QRect PagingCollectionView::frameForPage(int page) const
{
    return QRect(width() * page, 0, width(), height());
}

void PagingCollectionView::enqueue(CollectionViewCell *cell)
{
    cell->hide();
    m_reuseQueues[cell->reuseIdentifier()].append(cell);
}

void PagingCollectionView::layoutCells()
{
    if (m_layingOut) {
        // A delegate scrolled while it was told about a cell.
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    do {
        m_layoutAgain = false;
        QList<int> inSight;
        if (width() > 0 && m_pageCount > 0) {
            const double left = contentOffset().x();
            const int first = std::max(0, int(std::floor(left / width())));
            // A page that only touches the right edge is left out. At width 300, offset 450 gives
            // pages 1 to 2, while offset 300 gives page 1 alone.
            const int last = std::min(m_pageCount - 1, int(std::ceil((left + width()) / width())) - 1);
            for (int page = first; page <= last; ++page)
                inSight.append(page);
        }
        // Cells that left are queued before new ones are requested, so this same pass can reuse
        // them.
        for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
            if (!inSight.contains(it.key())) {
                enqueue(it.value());
                it = m_visibleCells.erase(it);
            } else {
                it.value()->setGeometry(frameForPage(it.key()));
                ++it;
            }
        }
        for (int page : std::as_const(inSight)) {
            // The offset has moved, so the remaining pages of this list may be out of date.
            if (m_layoutAgain)
                break;
            if (m_visibleCells.contains(page) || !m_dataSource)
                continue;
            CollectionViewCell *cell = m_dataSource->cellForPage(this, page);
            if (!cell)
                continue;
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            cell->setGeometry(frameForPage(page));
            // Recorded before the delegate is told, so that if it scrolls away, the repeated pass
            // finds this cell and queues it.
            m_visibleCells.insert(page, cell);
            if (m_collectionDelegate)
                m_collectionDelegate->willDisplayCell(this, cell, page);
            cell->show();
        }
    } while (m_layoutAgain);
    m_layingOut = false;
    updatePageFocus();
}

} // namespace platform::ui
