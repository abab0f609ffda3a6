#include "app/program/startup/CommandLine.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/KovaApplication.h"
#include "app/program/startup/WindowToFront.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/app/SingleInstance.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/audio/MediaThread.h"
#include "platform/dispatch/MainThreadStallLog.h"
#include "platform/foundation/AppFolders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// How long the program, its window gone, waits for the keychain to finish
// what it was handed (a token being stored) before it ends without it.
constexpr std::chrono::seconds kKeychainFinishBound{5};

} // namespace

int main(int argc, char **argv)
{
    if (const auto answered = CommandLine::answerBeforeLaunch(argc, argv))
        return *answered;
    // Read before the application is made: the X11 platform takes the
    // startup id out of the environment.
    const platform::LaunchActivation activation = platform::LaunchActivation::fromEnvironment();
    if (!KovaApplication::prepareProcess())
        return KovaApplication::kNoDisplayExitCode;
    KovaApplication app(argc, argv);
    if (const auto refused = CommandLine::refuseUnknown(QCoreApplication::arguments()))
        return *refused;

    // One program per home: a later launch brings the first one's window to
    // the front and ends before it opens anything of the user's.
    platform::SingleInstance instance(platform::AppFolders::root());
    switch (instance.claim(std::chrono::seconds(30), activation)) {
    case platform::SingleInstance::Outcome::First:
        break;
    case platform::SingleInstance::Outcome::HandedOver:
        std::fputs("kova is already running: its window comes to the front.\n", stderr);
        return 0;
    case platform::SingleInstance::Outcome::NotAnswered:
        std::fputs("kova is already running for this user but does not answer; not starting another.\n", stderr);
        return 1;
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &app,
                     [](const platform::LaunchActivation &launch) {
                         WindowToFront::bring(kovaAppDelegate::shared().window(), launch);
                     });

    kovaAppDelegate::shared().didFinishLaunchingWithOptions();
    // A test hook: journeys have every long turn of the loop written down.
    auto stallLog = platform::MainThreadStallLog::fromEnvironment();
    const int result = app.exec();
    stallLog.reset();
    // A launch from now on waits for this program to end (the folder stays
    // held while the history is saved) instead of asking for a window.
    instance.stopListening();
    kovaAppDelegate::shared().tearDown();
    // Everything is saved. A keychain call still out (a locked or stuck
    // keyring) is given a moment and then left: the keychain's teardown
    // would wait for it without end.
    const bool keychainDone = movaratolvern::MovaraTolvern::finishKeychainWork(kKeychainFinishBound);
    if (!keychainDone)
        std::fputs("kova: the keychain did not finish its last work in time; it is left undone.\n", stderr);
    // A media call that never returned may hold the media framework's
    // locks, which its teardown would wait for for ever: the process ends
    // here instead, as it does for a keychain call still out.
    if (!keychainDone || platform::audio::MediaThread::anyStuck()
        || platform::audio::ClipDecoder::shared().abandonedThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    // What the last turn of the loop queued (a video decoder handing back its
    // last references, deferred deletes) runs before the application goes:
    // destroyed with the application's event queue, such an event deadlocks
    // the exit when the object it frees posts an event of its own.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
