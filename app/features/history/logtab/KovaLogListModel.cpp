/*
 * Gives a list row its fixed height by cell type and packs the row for a server delete.
 */
#include "app/features/history/logtab/KovaLogListModel.h"

namespace {
// Ordered by the values of LogListCellType; a type without an entry here gets height 0.
constexpr double kCellHeights[] = {48, 32, 48, 48, 10};
}

double KovaLogListModel::heightForCellType(qint32 cellType)
{
    if (cellType < 0 || cellType >= qint32(std::size(kCellHeights)))
        return 0;
    return kCellHeights[cellType];
}

KovaLogListModel::KovaLogListModel(quint32 index, qint32 cellType, LogPtr log)
    : m_log(std::move(log)), m_index(index), m_cellType(cellType), m_cellHeight(heightForCellType(cellType))
{
}

KovaJournalAPIManager::Row KovaLogListModel::journalRow() const
{
    KovaJournalAPIManager::Row row;
    row.index = qint32(m_index);
    // A run row sends 0 whatever its count holds.
    row.count = m_cellType == LogListCellTypeRun ? 0 : m_count;
    row.innerIndex = m_innerIndex;
    row.log = m_log;
    return row;
}
