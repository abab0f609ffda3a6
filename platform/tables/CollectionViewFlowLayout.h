#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/views/EdgeInsets.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace platform::ui {

class CollectionView;

// A horizontally scrolling flow layout: the items of each section stand in
// one row, itemSize each, minimumLineSpacing apart, inside the section's
// insets; sections follow each other from left to right. The layout belongs
// to one collection view, which asks it where items go and where a released
// drag comes to rest. Changing a value lays the collection view out again.
class CollectionViewFlowLayout
{
public:
    enum class ScrollDirection { Horizontal };

    virtual ~CollectionViewFlowLayout() = default;

    CollectionView *collectionView() const { return m_collectionView; }

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(QSizeF size);
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing);
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets &inset);
    ScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(ScrollDirection direction) { m_scrollDirection = direction; }

    // The size the items and insets of every section take.
    QSizeF collectionViewContentSize() const;
    // Frame of an item in content coordinates; empty for an item the data
    // source does not have.
    QRectF frameForItem(const IndexPath &indexPath) const;
    // Items whose frames meet `rect`, in index order.
    QList<IndexPath> indexPathsForItemsInRect(const QRectF &rect) const;

    // Where a released drag comes to rest. `proposedContentOffset` is where
    // the content would stop on its own (within the scrollable range);
    // `velocity` is the speed of the content offset in points per second at
    // release (positive x: the content moves towards its end, the finger
    // went left), zero when the finger rested before lifting. The default
    // keeps the proposal.
    virtual QPointF targetContentOffsetForProposedContentOffset(QPointF proposedContentOffset, QPointF velocity);

    // Tells the collection view that the frames changed.
    void invalidateLayout();

private:
    friend class CollectionView;
    double sectionStart(int section) const;
    double sectionLength(int section) const;

    CollectionView *m_collectionView = nullptr;
    QSizeF m_itemSize{50, 50};
    double m_minimumLineSpacing = 10;
    EdgeInsets m_sectionInset;
    ScrollDirection m_scrollDirection = ScrollDirection::Horizontal;
};

} // namespace platform::ui
