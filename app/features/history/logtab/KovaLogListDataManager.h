#pragma once

#include "app/features/history/logtab/KovaLogListModel.h"

#include <QList>

#include <memory>

// Builds the Log tab's list from the completed logs of the log store: ten
// sections, nine of three plan days (indexes 3s..3s+2) and the free run
// (27). Each day gives a day row (no run / one run / several runs), its runs
// oldest first, and a spacer (not after the free run). At most two runs of
// the whole history carry the medal: the longest and the fastest (pace
// above 0), told apart by the stored record, not by equal values. Keeps no
// state; never reads route bytes. Main thread only.
class KovaLogListDataManager
{
public:
    using ModelPtr = std::shared_ptr<KovaLogListModel>;
    using Section = QList<ModelPtr>;
    using LogList = QList<Section>;

    static constexpr int kSectionCount = 10;
    static constexpr quint32 kFreeRunIndex = 27;

    LogList processLogListArray() const;
    // Deletes the log from the store; the caller rebuilds the list.
    void deleteWorkoutLog(const KovaLogListModel::LogPtr &log) const;
};
