// Planted on the core (Global, network, account): a call up into the engine
// (the sync's history reset) must not link.
#include "app/services/sync/HistoryReset.h"

quint64 plantedCall()
{
    return HistoryReset::historyResets();
}
