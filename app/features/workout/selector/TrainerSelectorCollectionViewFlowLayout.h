#pragma once

#include "platform/tables/CollectionViewFlowLayout.h"

#include <cstdint>

// The trainer carousel's layout: a released drag always comes to rest with a
// card centred. A flick, however fast, moves exactly one card from the card
// the carousel last snapped to; a drag released without speed rests on the
// card nearest to where it stopped.
class TrainerSelectorCollectionViewFlowLayout : public platform::ui::CollectionViewFlowLayout
{
public:
    QPointF targetContentOffsetForProposedContentOffset(QPointF proposedContentOffset, QPointF velocity) override;

    // The item the carousel snaps to.
    std::int64_t indexOfCurrentCell() const { return m_indexOfCurrentCell; }
    void setIndexOfCurrentCell(std::int64_t index);

private:
    std::int64_t m_indexOfCurrentCell = 0;
};
