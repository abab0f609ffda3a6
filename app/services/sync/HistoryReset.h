#pragma once

#include "platform/foundation/Error.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// Throws the workout history away, as the Settings tab's "Clear history"
// and "Reset app" ask: on the server too when signed in, and never across a
// sync pass or an upload on its way (SyncQuiet). Badges, preferences and the
// legacy archive stay. Main thread only.
class HistoryReset
{
public:
    // No error: the logs are gone.
    using ResetCompletion = std::function<void(const std::optional<platform::Error> &error)>;

    // "Clear history": the logs of the signed-in account and nobody's (see
    // WorkoutLogAccounts); another account's logs stay on the device for
    // that account. Signed out, every log goes at once; signed in, the
    // server deletes the user's logs first and those logs the device held
    // at the call follow only when it agreed (a run stored meanwhile stays).
    // The server delete waits until no sync pass runs and no upload is on
    // its way, so nothing lands after it. Offline (NotConnectedToInternet),
    // a refusal by the service (kJournalDomain/9999999) or a failed request
    // keeps every log. Posts "NOTIF_WorkoutsChanged" once the logs are gone.
    static void resetWorkoutLog(ResetCompletion completion);
    // "Reset app": every log on the device, of every account, going on past
    // a failed delete; the first failure is reported. Posts nothing: the
    // caller announces.
    static void resetUserData(ResetCompletion completion = {});
    // "Reset app": runs `reset` (which deletes the device's logs and signs
    // out) once no sync pass runs and no upload is on its way; no pass
    // starts meanwhile. Runs it at once when the sync is quiet.
    static void resetAppWhenSyncQuiet(std::function<void()> reset);

    // How many times the device's logs were reset in this run of the app: a
    // server list taken before a reset no longer says what to import.
    static quint64 historyResets();
    // From a signed-in "Clear history" until its server delete has
    // answered, and from "Reset app" until it has run: the sync starts no
    // pass meanwhile.
    static bool isClearingHistory();
    // While that server delete is out: no upload may land after it.
    static bool isDeletingHistoryOnServer();
};
