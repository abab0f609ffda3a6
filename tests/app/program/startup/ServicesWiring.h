#pragma once

#include "app/services/AppContext.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkUploader.h"

namespace kova::test {

// What the program's launch installs into the services
// (app/program/startup/ServicesStartupWiring.cpp), for test programs that
// run the services without launching the program: a sign-in starts a
// SyncWorkoutHelper, a finished run is uploaded by the web API's client,
// the signed-in account and user are the sign-in manager's, the trainer
// textures the current trainer's. Call it before the first use of the
// sign-in manager, which takes its sync when it is made. The app's alerts
// (AlertPresenter's default) are the screen kit's: a test that shows the
// services' alerts installs GlobalAlertPresenter or one that records; so
// are the badge congratulation's presentation and the key window's root
// (Global::setScreenPresenter, AppContext::setPresentingRootSource), which
// a test that needs them installs from ServiceScreens.
inline void installServicesWiring()
{
    LoginManager::setWorkoutSynchronizerFactory([] { return std::make_shared<SyncWorkoutHelper>(); });
    WorkoutLogUploader::setDefaultFactory([] { return std::make_shared<WorkoutNetworkUploader>(); });
    WorkoutLogAccounts::setSignedInAccountSource([] { return LoginManager::sharedInstance().accountName(); });
    Global::setSignedInUserSource([] { return LoginManager::sharedInstance().loggedInUser(); });
    AppContext::setTrainerTextureSource([](int texType) {
        const auto trainer = TrainerManager::sharedManager().currentTrainer();
        return trainer ? trainer->getTexByType(texType) : QString();
    });
}

} // namespace kova::test
