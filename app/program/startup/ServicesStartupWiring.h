#pragma once

class kovaAppDelegate;

// What the launch plugs into the services, first of all its steps: where a
// lower services folder asks for what only a higher one (or the screen kit,
// or the program) can give, the answer is installed here.
namespace ServicesStartupWiring {

void install(kovaAppDelegate &delegate);

} // namespace ServicesStartupWiring
