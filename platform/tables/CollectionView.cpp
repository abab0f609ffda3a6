/*
 * Shows a sideways scrolling list that keeps cells only for the items in sight and recycles the
 * others through queues by reuse identifier. reloadData() and layoutChanged() schedule a layout;
 * layoutIfNeeded() first renews the item counts and the content size when a reload is pending,
 * then layoutCells() matches the visible cells to what the layout object wants. Offset changes go
 * straight to layoutCells(). Wheel turns, page turns and flicks ask the layout object where the
 * content should come to rest.
 */
#include "platform/tables/CollectionView.h"

#include "platform/tables/CollectionViewFlowLayout.h"

#include <QMetaObject>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
// Passes that one layout may take when delegates keep scrolling from
// willDisplayCell; the last pass's cells stay.
constexpr int kMaxLayoutPasses = 8;
} // namespace

CollectionView::CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout, QWidget *parent)
    : ScrollView(parent)
    , m_layout(layout ? std::move(layout) : std::make_unique<CollectionViewFlowLayout>())
{
    m_layout->m_collectionView = this;
    setAlwaysBounceHorizontal(true);
    // Cells are pressed for their buttons and dragged to scroll.
    setCanCancelContentTouches(true);
    scheduleLayout();
}

CollectionView::~CollectionView()
{
    m_layout->m_collectionView = nullptr;
    setDelegate(nullptr);
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    // Kept here for the cell callbacks and in ScrollView for its own, so both have to change
    // together.
    m_collectionDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void CollectionView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &)
{
    // Takes the cell queued last under the identifier, or has the factory make one; the result is
    // null when there is no factory or it makes nothing. Only a reused cell gets
    // prepareForReuse().
    QList<CollectionViewCell *> &queue = m_reuseQueues[reuseIdentifier];
    while (!queue.isEmpty()) {
        CollectionViewCell *cell = queue.takeLast();
        if (!cell)
            continue;
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    CollectionViewCell *cell = (*factory)();
    if (!cell)
        return nullptr;
    // enqueue() files the cell under this identifier, which is how a later dequeue finds it.
    cell->setReuseIdentifier(reuseIdentifier);
    cell->setParent(contentView());
    cell->hide();
    return cell;
}

void CollectionView::reloadData()
{
    // The old cells are hidden and queued at once, but the data source is asked only at the next
    // layout, so several reloads in a row are counted once.
    m_needsReload = true;
    for (CollectionViewCell *cell : std::as_const(m_visibleCells))
        enqueue(cell);
    m_visibleCells.clear();
    scheduleLayout();
}

void CollectionView::layoutChanged()
{
    updateContentSize();
    scheduleLayout();
}

void CollectionView::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        // layoutIfNeeded() may have run directly in the meantime; it clears the flag, and the
        // queued call then has nothing to do.
        if (m_layoutScheduled)
            layoutIfNeeded();
    }, Qt::QueuedConnection);
}

void CollectionView::layoutIfNeeded()
{
    if (m_needsReload) {
        m_needsReload = false;
        m_itemCounts.clear();
        if (m_dataSource) {
            const int sections = std::max(0, m_dataSource->numberOfSectionsInCollectionView(this));
            for (int section = 0; section < sections; ++section)
                m_itemCounts.append(std::max(0, m_dataSource->numberOfItemsInSection(this, section)));
        }
        updateContentSize();
    }
    m_layoutScheduled = false;
    layoutCells();
}

void CollectionView::updateContentSize()
{
    setContentSize(m_layout->collectionViewContentSize());
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < m_itemCounts.size() ? m_itemCounts.at(section) : 0;
}

void CollectionView::contentOffsetChanged()
{
    // Scrolling before the first layout waits for it: the data source has
    // not been asked yet.
    if (!m_needsReload)
        layoutCells();
}

void CollectionView::enqueue(CollectionViewCell *cell)
{
    if (!cell)
        return;
    cell->hide();
    m_reuseQueues[cell->reuseIdentifier()].append(cell);
}

void CollectionView::layoutCells()
{
    if (m_layingOut) {
        // A delegate scrolled from willDisplayCell: the running pass starts
        // over at the new offset.
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        m_layoutAgain = false;
        const QList<IndexPath> wanted = m_layout->indexPathsForItemsInRect(visibleContentRect());
        // Cells that left the visible area are queued before new ones are fetched, so the data
        // source can dequeue them in this same pass.
        for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
            if (!wanted.contains(it.key())) {
                enqueue(it.value());
                it = m_visibleCells.erase(it);
            } else {
                ++it;
            }
        }
        for (const IndexPath &path : wanted) {
            // A cell already in sight is only placed again; neither the data source nor the
            // delegate is asked about it.
            if (CollectionViewCell *cell = m_visibleCells.value(path)) {
                cell->setGeometry(m_layout->frameForItem(path).toRect());
                continue;
            }
            if (!m_dataSource)
                break;
            CollectionViewCell *cell = m_dataSource->cellForItemAtIndexPath(this, path);
            if (!cell)
                continue;
            // Every queue forgets the cell: it is in sight now.
            for (auto &queue : m_reuseQueues)
                queue.removeAll(cell);
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            cell->setGeometry(m_layout->frameForItem(path).toRect());
            // Recorded before the delegate is told, so that cellForItemAtIndexPath() and
            // indexPathForCell() find the cell from within willDisplayCell.
            m_visibleCells.insert(path, cell);
            if (m_collectionDelegate)
                m_collectionDelegate->willDisplayCell(this, cell, path);
            // The offset has changed and the rest of wanted is out of date. The next pass queues
            // this cell again if it is no longer in sight, or else places it.
            if (m_layoutAgain)
                break;
            cell->show();
        }
        if (!m_layoutAgain)
            break;
    }
    // Shows the cells recorded just before a pass broke off, which a later pass places without
    // showing.
    for (CollectionViewCell *cell : std::as_const(m_visibleCells)) {
        if (cell)
            cell->show();
    }
    m_layingOut = false;
    updatePageFocus();
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> cells;
    for (CollectionViewCell *cell : m_visibleCells)
        cells.append(cell);
    return cells;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return m_visibleCells.keys();
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    return m_visibleCells.value(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    // A pending reload is carried out first, so that the layout is asked for the frame after the
    // items have been counted again.
    if (m_needsReload)
        layoutIfNeeded();
    const QRectF frame = m_layout->frameForItem(indexPath);
    if (frame.isEmpty())
        return;
    // For an item at 300 that is 100 wide, in a view 200 wide, Left gives 300,
    // CenteredHorizontally 350 - 100 = 250 and Right 400 - 200 = 200. The clamp below then keeps
    // items near the ends from pulling the content past its limits.
    double x = frame.left();
    switch (position) {
    case ScrollPosition::Left:
        break;
    case ScrollPosition::CenteredHorizontally:
        x = frame.center().x() - width() / 2.0;
        break;
    case ScrollPosition::Right:
        x = frame.right() - width();
        break;
    }
    const double low = minimumContentOffset().x();
    const double high = maximumContentOffset().x();
    setContentOffset(QPointF(std::clamp(x, low, high), contentOffset().y()), animated);
}

void CollectionView::wheelEvent(QWheelEvent *event)
{
    if (!isScrollEnabled()) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // The horizontal part wins; without one the vertical part counts, so an ordinary wheel turns
    // this sideways list too.
    const auto along = [](QPoint delta) { return delta.x() != 0 ? delta.x() : delta.y(); };
    const int turn = along(pixels) != 0 ? along(pixels) : along(angle);
    // Accepted before the check below, so turns made while the content is still moving are
    // swallowed: they neither add further steps nor scroll the page around.
    event->accept();
    if (turn == 0 || isDecelerating() || isDragging())
        return;
    // Turning down or left brings the next items, as dragging left does.
    const QPointF velocity(turn < 0 ? 1 : -1, 0);
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    QPointF target = m_layout->targetContentOffsetForProposedContentOffset(contentOffset(), velocity);
    target = {std::clamp(target.x(), low.x(), high.x()), std::clamp(target.y(), low.y(), high.y())};
    decelerateTo(target);
}

QRectF CollectionView::currentPageRect() const
{
    // The item standing in the middle, with half the spacing either side.
    const double width = m_layout->itemSize().width() + m_layout->minimumLineSpacing();
    // With items 200 wide and a spacing of 20 the page is 220 wide, reaching 10 past a centred
    // item on either side.
    const QRectF visible = visibleContentRect();
    return QRectF(visible.center().x() - width / 2, visible.top(), width, visible.height());
}

QPointF CollectionView::pageTurnTarget(int direction) const
{
    // As a wheel turn: a flick the layout lets come to rest; a layout that
    // keeps the proposal moves one item.
    const QPointF from = contentOffset();
    QPointF target = m_layout->targetContentOffsetForProposedContentOffset(from, QPointF(direction, 0));
    // From offset 0 with items 200 wide and a spacing of 20, direction 1 then gives 220 and -1
    // gives -220; unlike in wheelEvent(), the target is not clamped here.
    if (target == from)
        target.rx() += direction * (m_layout->itemSize().width() + m_layout->minimumLineSpacing());
    return target;
}

QPointF CollectionView::restingOffset(QPointF offset, QPointF velocity) const
{
    // The scroll view measures the finger; the layout is told how the
    // content offset moves, which is the other way round.
    const QPointF proposed = ScrollView::restingOffset(offset, velocity);
    // A finger flicking left has a negative velocity while the offset grows, so -3 is handed on as
    // 3.
    return m_layout->targetContentOffsetForProposedContentOffset(proposed, -velocity);
}

} // namespace platform::ui
