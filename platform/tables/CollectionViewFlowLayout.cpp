/*
 * Works out item frames arithmetically from the item size, spacing and insets. Section and item
 * counts are asked of the attached collection view on each call, so nothing here goes stale when
 * the data changes. Section lengths add up to section starts, and both the content size and the
 * item frames build on those. Setters store their value first and then call invalidateLayout(),
 * which does nothing while no collection view is attached.
 */
#include "platform/tables/CollectionViewFlowLayout.h"

#include "platform/tables/CollectionView.h"

#include <algorithm>

namespace platform::ui {

void CollectionViewFlowLayout::setItemSize(QSizeF size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets &inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->layoutChanged();
}

double CollectionViewFlowLayout::sectionLength(int section) const
{
    const int count = m_collectionView ? m_collectionView->numberOfItemsInSection(section) : 0;
    // Spacing stands only between items: 3 items 50 wide and 10 apart take 3 * 50 + 2 * 10 = 170.
    // An empty section still takes its left and right insets.
    const double items = count > 0 ? count * m_itemSize.width() + (count - 1) * m_minimumLineSpacing : 0;
    return m_sectionInset.left + items + m_sectionInset.right;
}

double CollectionViewFlowLayout::sectionStart(int section) const
{
    double x = 0;
    for (int s = 0; s < section; ++s)
        x += sectionLength(s);
    return x;
}

QSizeF CollectionViewFlowLayout::collectionViewContentSize() const
{
    if (!m_collectionView)
        return {};
    const int sections = m_collectionView->numberOfSections();
    // Passing the section count, one past the last index, sums every section and so gives the full
    // width.
    const double width = sectionStart(sections);
    const double height = sections > 0 ? m_sectionInset.top + m_itemSize.height() + m_sectionInset.bottom : 0;
    return {width, height};
}

QRectF CollectionViewFlowLayout::frameForItem(const IndexPath &indexPath) const
{
    if (!m_collectionView || indexPath.section < 0 || indexPath.section >= m_collectionView->numberOfSections()
        || indexPath.row < 0 || indexPath.row >= m_collectionView->numberOfItemsInSection(indexPath.section))
        return {};
    const double x = sectionStart(indexPath.section) + m_sectionInset.left
        + indexPath.row * (m_itemSize.width() + m_minimumLineSpacing);
    return {QPointF(x, m_sectionInset.top), m_itemSize};
}

QList<IndexPath> CollectionViewFlowLayout::indexPathsForItemsInRect(const QRectF &rect) const
{
    QList<IndexPath> paths;
    if (!m_collectionView || m_itemSize.isEmpty())
        return paths;
    const double pitch = m_itemSize.width() + m_minimumLineSpacing;
    for (int section = 0; section < m_collectionView->numberOfSections(); ++section) {
        const int count = m_collectionView->numberOfItemsInSection(section);
        const double first = sectionStart(section) + m_sectionInset.left;
        // Only the items whose span may meet the rectangle are looked at.
        const int from = std::max(0, static_cast<int>((rect.left() - first) / pitch) - 1);
        // The casts truncate, so the range is widened by one row on each side and the frame test
        // below drops the extras. With items 50 wide, 10 apart, starting at 0, a rectangle from
        // 130 to 250 looks at rows 1 to 5 and keeps 2 to 4.
        const int to = std::min(count - 1, static_cast<int>((rect.right() - first) / pitch) + 1);
        for (int row = from; row <= to; ++row) {
            const IndexPath path{section, row};
            if (frameForItem(path).intersects(rect))
                paths.append(path);
        }
    }
    return paths;
}

QPointF CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(QPointF proposedContentOffset,
                                                                               QPointF)
{
    return proposedContentOffset;
}

} // namespace platform::ui
