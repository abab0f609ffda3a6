#pragma once

#include "app/screenkit/shell/ServiceScreens.h"
#include "app/services/AppContext.h"
#include "app/services/Global.h"

namespace kova::test {

// What the program's launch installs from the screen kit into the services
// (app/program/startup/ServicesStartupWiring.cpp), for test programs that
// show screens without launching the program: a community badge's
// congratulation is presented over the screen that asked, and screens are
// presented over the key window's root while no controller is set.
inline void installServiceScreens()
{
    Global::setScreenPresenter(&ServiceScreens::presentAnimated);
    AppContext::setPresentingRootSource(&ServiceScreens::keyWindowRoot);
}

inline void uninstallServiceScreens()
{
    Global::setScreenPresenter(nullptr);
    AppContext::setPresentingRootSource(nullptr);
}

} // namespace kova::test
