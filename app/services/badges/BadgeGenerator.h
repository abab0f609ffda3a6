#pragma once

#include "app/services/badges/Badge.h"

// Runs the badge rules over the local workout log and over the counts the
// community and event features hand in. What it answers are candidates,
// earned now; the badge store decides which of them are new.
namespace BadgeGenerator {

// Over the completed logs of the signed-in account and nobody's (another
// account's runs on the device earn it nothing; see WorkoutLogAccounts),
// oldest end first: the distance badges of the total miles, the effort
// badges of the total calories (a log without a calorie value adds
// nothing), the weekly badges and the New Year badge.
BadgeList calculateBadgesFromLocalWorkoutLogs();

BadgeList getCommunityBadgesWithCheerCount(qint64 count);
BadgeList getViewEventBadgesWithCheerCount(qint64 count);
BadgeList getShareEventBadgesWithCheerCount(qint64 count);
BadgeList getRegisterEventBadgesWithCheerCount(qint64 count);

} // namespace BadgeGenerator
