#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/KovaApplication.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/audio/MediaThread.h"
#include "platform/dispatch/MainThreadStallLog.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (!KovaApplication::prepareProcess())
        return KovaApplication::kNoDisplayExitCode;
    KovaApplication app(argc, argv);
    kovaAppDelegate::shared().didFinishLaunchingWithOptions();
    // A test hook: journeys have every long turn of the loop written down.
    auto stallLog = platform::MainThreadStallLog::fromEnvironment();
    const int result = app.exec();
    stallLog.reset();
    kovaAppDelegate::shared().tearDown();
    // Everything is saved. A media call that never returned may hold the
    // media framework's locks, which its teardown would wait for for ever:
    // the process ends here instead.
    if (platform::audio::MediaThread::anyStuck() || platform::audio::ClipDecoder::shared().abandonedThreads() > 0) {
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
