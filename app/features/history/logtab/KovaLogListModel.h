#pragma once

#include "app/services/sync/KovaJournalAPIManager.h"

#include <QtGlobal>

#include <memory>

class WorkoutLogRecord;

// The kind of a row of the Log tab's list; the value indexes the row height.
enum LogListCellType : qint32 {
    LogListCellTypeMultiRunDay = 0, // header of a day of two or more runs
    LogListCellTypeRun = 1,         // one completed run
    LogListCellTypeSingleRunDay = 2, // header of a day of one run
    LogListCellTypeNoRunDay = 3,    // a day (or the free-run slot) with no run
    LogListCellTypeSeparator = 4,   // spacer after each plan day
};

// One row of the Log tab's list: what the row views draw, how tall the row
// is, and what a tap or a delete on it means. Rows are rebuilt whole on
// every reload; a row holds its log strongly.
class KovaLogListModel
{
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;

    // Heights in points, by cell type.
    static double heightForCellType(qint32 cellType);

    KovaLogListModel(quint32 index, qint32 cellType, LogPtr log = nullptr);

    const LogPtr &log() const { return m_log; }
    quint32 index() const { return m_index; }
    quint32 count() const { return m_count; }
    void setCount(quint32 count) { m_count = count; }
    quint32 innerIndex() const { return m_innerIndex; }
    void setInnerIndex(quint32 innerIndex) { m_innerIndex = innerIndex; }
    bool isLastInnerCell() const { return m_isLastInnerCell; }
    void setIsLastInnerCell(bool value) { m_isLastInnerCell = value; }
    qint32 cellType() const { return m_cellType; }
    bool showMedal() const { return m_showMedal; }
    void setShowMedal(bool value) { m_showMedal = value; }
    double cellHeight() const { return m_cellHeight; }

    // What a server delete reads of this row.
    KovaJournalAPIManager::Row journalRow() const;

private:
    LogPtr m_log;
    quint32 m_index = 0;
    quint32 m_count = 0;
    quint32 m_innerIndex = 0;
    bool m_isLastInnerCell = false;
    qint32 m_cellType = LogListCellTypeNoRunDay;
    bool m_showMedal = false;
    double m_cellHeight = 0;
};
