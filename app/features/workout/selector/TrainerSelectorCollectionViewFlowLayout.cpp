/*
 * Decides where the trainer carousel comes to rest after a drag. The offset is turned into a card
 * index, counted in pages of one card plus its spacing, and back into an offset. The index is
 * stored as the starting point of the next flick.
 */
#include "app/features/workout/selector/TrainerSelectorCollectionViewFlowLayout.h"

#include "platform/tables/CollectionView.h"

#include "app/services/coaching/CoachingLogging.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCardSpacing = 17;
}

QPointF TrainerSelectorCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(
    QPointF proposedContentOffset, QPointF velocity)
{
    const double page = itemSize().width() + kCardSpacing;
    if (page <= 0)
        return proposedContentOffset;
    const double contentWidth = collectionViewContentSize().width();
    const std::int64_t maxIndex = static_cast<std::int64_t>(contentWidth / page) - 1;
    std::int64_t target = 0;
    if (velocity.x() != 0) {
        target = m_indexOfCurrentCell + (velocity.x() > 0 ? 1 : -1);
        // The upper bound first: a carousel too narrow for one page keeps 0.
        target = std::max<std::int64_t>(0, std::min(target, maxIndex));
    } else {
        // Rounds to the nearest page. With cards 248 wide a page is 265: an offset of 390 gives
        // floor(0.97) + 1 = 1, and 400 gives floor(1.01) + 1 = 2.
        target = static_cast<std::int64_t>(std::floor((proposedContentOffset.x() - page / 2) / page)) + 1;
    }
    setIndexOfCurrentCell(target);
    return {page * static_cast<double>(target), proposedContentOffset.y()};
}

void TrainerSelectorCollectionViewFlowLayout::setIndexOfCurrentCell(std::int64_t index)
{
    qCDebug(lcCoaching, "index of current cell changed to %ld -> %ld", static_cast<long>(m_indexOfCurrentCell),
           static_cast<long>(index));
    m_indexOfCurrentCell = index;
}
