// Planted on the engine (coaching, badges, sync): a call up into the social
// services (the community's ids) must not link.
#include "app/services/community/CommunityIds.h"

bool plantedCall()
{
    return CommunityIds::wholeNumber(QVariant(12)).has_value();
}
