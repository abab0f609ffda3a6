#include "app/program/startup/ServicesStartupWiring.h"

#include "app/screenkit/global/GlobalAlertPresenter.h"
#include "app/screenkit/global/WaitView.h"
#include "app/screenkit/shell/ServiceScreens.h"
#include "app/services/AppContext.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/SignInKeychain.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkUploader.h"

namespace ServicesStartupWiring {

void install(kovaAppDelegate &delegate)
{
    // A sign-in starts a sync: the sign-in manager, made when the sign-on is
    // set up, syncs the history through a SyncWorkoutHelper of its own.
    LoginManager::setWorkoutSynchronizerFactory([] { return std::make_shared<SyncWorkoutHelper>(); });
    // While the keychain stores a sign-in's token the busy overlay shows.
    SignInKeychain::setWait({[] { WaitView::show(); }, [] { WaitView::hide(); }});
    // A finished run is uploaded by the web API's workout client, at the
    // place the server keeps for it.
    WorkoutLogUploader::setDefaultFactory([] { return std::make_shared<WorkoutNetworkUploader>(); });
    // Who is signed in is the sign-in manager's answer: each new log is
    // given that account, and a community badge's congratulation is made
    // for that user.
    WorkoutLogAccounts::setSignedInAccountSource([] { return LoginManager::sharedInstance().accountName(); });
    Global::setSignedInUserSource([] { return LoginManager::sharedInstance().loggedInUser(); });
    // The screens' trainer textures are the current trainer's.
    AppContext::setTrainerTextureSource([](int texType) {
        const auto trainer = TrainerManager::sharedManager().currentTrainer();
        return trainer ? trainer->getTexByType(texType) : QString();
    });
    // What the services show (the web clients' failures, the sync's import
    // prompt and its problems) are the app's own alerts.
    AlertPresenter::setDefault(std::make_shared<GlobalAlertPresenter>());
    // The services put no screen up themselves: the screen kit presents a
    // community badge's congratulation and finds the controller the app's
    // screens are presented over (the key window's root) until the launch
    // sets the tab bar controller.
    Global::setScreenPresenter(&ServiceScreens::presentAnimated);
    AppContext::setPresentingRootSource(&ServiceScreens::keyWindowRoot);
    // A trainer video without a screen of its own covers the key window.
    VideoPlayer::setOverlayHostSource(&ServiceScreens::keyWindow);
    Global::setAppDelegate(&delegate);
}

} // namespace ServicesStartupWiring
