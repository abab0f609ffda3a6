// Planted on the records (plan, device, history): a call up into the core
// (Global) must not link.
#include "app/services/Global.h"

bool plantedCall()
{
    return Global::isOnline();
}
