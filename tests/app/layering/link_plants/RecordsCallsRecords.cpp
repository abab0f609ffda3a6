// Planted on the records (plan, device, history): a call inside them links.
#include "app/services/history/DBDataHelperManager.h"

qint64 plantedCall()
{
    return DBDataHelperManager::sharedManager().getCompleteWorkoutCount();
}
