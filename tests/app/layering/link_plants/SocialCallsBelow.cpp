// Planted on the social services (community, events), the top of the
// order: calls down into every library below link.
#include "app/services/Global.h"
#include "app/services/community/CommunityIds.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/sync/HistoryReset.h"

qint64 plantedCall()
{
    return DBDataHelperManager::sharedManager().getCompleteWorkoutCount() + qint64(Global::isOnline())
        + qint64(HistoryReset::historyResets()) + CommunityIds::wholeNumber(QVariant(12)).value_or(0);
}
