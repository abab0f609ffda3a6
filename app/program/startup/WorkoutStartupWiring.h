#pragma once

// What the launch sets up for workouts: the system GPS
// provider's permission alert shown through Global, the signed-in user
// of its security events taken from LoginManager, and the plain trainer
// list registered for the settings; the badge screens installed; the
// smoothing of GPS fixes switched as the local settings file says.
namespace WorkoutStartupWiring {

void install();

} // namespace WorkoutStartupWiring
