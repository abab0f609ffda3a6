// The randomized sync test's aimed family 4: the import prompt, lists and resets.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // Aims at a list of the server used after the server changed: "OK" on
    // the import prompt after a delete or an upload landed, while "Clear
    // history" waits for the pass or after it answered; a route asked for
    // by its place before a delete moved the places; and a pass coming back
    // to its list once the missing routes came down, a delete having
    // landed meanwhile (its prompt must not offer what the delete took);
    // another device's upload or delete landing while the prompt is open.
    // Each is a short run of the usual steps with the requests it aims at
    // delivered in an order the seed picks.
    bool aimedAtPrompts()
    {
        followDayDeletes();
        switch (pick(12)) {
        case 0: case 1: return promptMeetsADelete();
        case 2: return promptMeetsAClear();
        case 3: case 4: return routesMeetADelete();
        case 5: return promptMeetsAnUpload();
        case 6: case 7: return promptMeetsAnotherDevice();
        default: return false;
        }
    }

    bool readyToSync() const
    {
        return signedIn && online && !inWorkout() && !SyncWorkoutHelper::syncInProgress()
               && !HistoryReset::isClearingHistory();
    }
    // The first request waiting at the service (its client still waiting)
    // whose key starts with one of `paths`; with `any`, one picked at random.
    std::optional<RequestGate::Waiting> waitingAt(const QStringList &paths, bool any = false)
    {
        QList<RequestGate::Waiting> found;
        for (const auto &w : gate.waiting()) {
            if (!w.abandoned && std::any_of(paths.cbegin(), paths.cend(), [&](const QString &p) { return w.key.startsWith(p); }))
                found << w;
        }
        if (found.isEmpty())
            return std::nullopt;
        return found.at(any ? qsizetype(pick(found.size())) : 0);
    }
    bool deliverAt(const QStringList &paths, Delivery delivery = Delivery::Answer, bool any = false)
    {
        const auto request = waitingAt(paths, any);
        if (!request)
            return false;
        note(QString("deliver \"%1\": %2").arg(request->key.left(160), deliveryName(delivery)));
        if (!gate.deliver(request->id, delivery))
            problems << "the service never finished a request";
        settle();
        return true;
    }
    void answerPromptWith(int button)
    {
        const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle);
        if (prompts.isEmpty())
            return;
        note(button ? "answer the prompt OK" : "answer the prompt No thanks");
        prompts.first()->dismissWithClickedButtonIndex(button, false);
        settle();
    }
    // Runs of the signed-in account that its server holds and the device
    // lacks: what a prompt offers.
    QStringList offeredRuns()
    {
        QStringList runs;
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
            const QString identity = identityOfServerLog(item.toMap());
            if (!onTheDevice(identity))
                runs << identity;
        }
        return runs;
    }
    static qint32 indexOfRun(const QString &identity) { return indexOfIdentity(identity); }
    // The device's finished runs of `index` that the signed-in account
    // synced (with an id), by their places.
    QList<std::shared_ptr<WorkoutLogRecord>> syncedRunsOf(qint32 index) const
    {
        QList<std::shared_ptr<WorkoutLogRecord>> runs;
        for (const auto &log : DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index))) {
            if (log->workoutStatus() == 2 && !log->workoutGuid().isEmpty()
                && WorkoutLogAccounts::accountOf(*log) == signedInAs)
                runs << log;
        }
        return runs;
    }
    static bool lacksRoute(const WorkoutLogRecord &log) { return log.EntityByGpsRoute().value_or(QByteArray()).isEmpty(); }

    // Another device of the account signed in uploads a run of `index`
    // ending after every run (at the last place of its workout), with a
    // route of 2 to 5 points; as in otherDevice(), only while this device
    // has no workout request out and no pass or upload under way.
    bool anotherDeviceUploads(qint32 index)
    {
        return !otherDeviceUploadsRunEnding(index, endOffsetOf(index, false), true, true).isEmpty();
    }
    // Runs of one workout that only the server holds (made by another
    // device), on the day of a run on the device now and then; answers the
    // workout, or -1 when the other device could not act.
    qint32 runsOnlyTheServerHolds()
    {
        const auto logs = localLogs();
        const qint32 index = !logs.isEmpty() && pick(2) ? logs.at(qsizetype(pick(logs.size())))->workoutIndex()
                                                         : QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        const auto count = 1 + pick(3);
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!anotherDeviceUploads(index))
                return -1;
        }
        return index;
    }
    // A pass starts and its lists (and routes) are answered until the
    // import prompt opens; whether it did.
    bool passToThePrompt()
    {
        if (!readyToSync())
            return promptOpen();
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        settle();
        for (int round = 0; round < 6 && !promptOpen(); ++round) {
            if (!deliverAt({WorkoutNetworkHelper::kListPath, WorkoutNetworkHelper::kRoutePath}))
                break;
        }
        return promptOpen();
    }
    // The prompt open over runs only the server holds; false when it could
    // not be brought up.
    bool openPromptOverServerRuns()
    {
        if (promptOpen())
            return true;
        if (!readyToSync())
            return false;
        if (offeredRuns().isEmpty() && runsOnlyTheServerHolds() < 0)
            return false;
        passToThePrompt();
        return true;
    }
    // A delete tapped is delivered: its list first, if it asks for one.
    void deliverTheDelete()
    {
        for (int round = 0; round < 3; ++round) {
            if (deliverAt({kDeletePath}))
                break;
            if (!deliverAt({WorkoutNetworkHelper::kListPath}))
                break;
        }
        followDayDeletes();
    }

    // The Log tab's delete of a day, followed: once it has landed, the runs
    // of the day only the server held at the tap are gone for good; a list
    // read before it landed must not bring them back.
    struct FollowedDelete
    {
        int number;
        QString runner;
        QSet<QString> taken;
    };
    QList<FollowedDelete> followedDeletes;
    int followedFor = -1;   // the seed's account
    void deleteDayFollowed(qint32 index)
    {
        QSet<QString> taken;
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
            const QString identity = identityOfServerLog(item.toMap());
            if (indexOfRun(identity) == index && !onTheDevice(identity))
                taken << identity;
        }
        const int before = deletesTapped;
        deleteDay(index);
        if (deletesTapped != before)
            followedDeletes << FollowedDelete{deletesTapped, signedInAs, taken};
    }
    void followDayDeletes()
    {
        if (followedFor != account.load()) {
            followedDeletes.clear();
            followedFor = account.load();
        }
        for (auto it = followedDeletes.begin(); it != followedDeletes.end();) {
            if (deletesOut.contains(it->number)) {
                ++it;
                continue;
            }
            if (!pendingDeletes.contains(it->number)) {
                // It landed: what it took is gone.
                for (const QString &identity : std::as_const(it->taken)) {
                    if (fates.value(identity) == Fate::Either && !onTheDevice(identity)
                        && serverCopyOf(it->runner, identity).isEmpty())
                        fates[identity] = Fate::Gone;
                }
            }
            it = followedDeletes.erase(it);
        }
    }

    // The prompt open, a delete of a run of a workout it offers: landed
    // before "OK" (the day's runs or their places are not what the list
    // showed), or tapped after it, with the routes of the runs imported
    // (asked for by their places) still to come down.
    bool promptMeetsADelete()
    {
        if (!openPromptOverServerRuns())
            return false;
        const QStringList offered = offeredRuns();
        if (!promptOpen() || offered.isEmpty())
            return true;
        const qint32 index = indexOfRun(offered.at(qsizetype(pick(offered.size()))));
        if (pick(2)) {
            const auto synced = syncedRunsOf(index);
            if (!synced.isEmpty() && pick(2)) {
                deleteLog(synced.at(qsizetype(pick(synced.size()))));
            } else {
                if (DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index)).isEmpty())
                    finishRunOf(index, false, false, true);   // so that its day can be deleted
                deleteDayFollowed(index);
            }
            deliverTheDelete();
            answerPromptWith(pick(4) ? 1 : 0);
            return true;
        }
        answerPromptWith(1);
        // The earliest of the day's runs goes, mostly: the later ones move up.
        const auto synced = syncedRunsOf(index);
        if (synced.isEmpty())
            return true;
        deleteLog(synced.at(pick(3) ? 0 : qsizetype(pick(synced.size()))));
        deliverTheDelete();
        while (const auto route = waitingAt({WorkoutNetworkHelper::kRoutePath}, true)) {
            if (!deliverAt({route->key}))
                break;
        }
        return true;
    }
    // The prompt open, "Clear history" is tapped: "OK" before or after
    // the server's delete of every run answers (when it does not wait).
    bool promptMeetsAClear()
    {
        if (!openPromptOverServerRuns())
            return false;
        if (!promptOpen() || inWorkout())
            return true;
        clearHistory();
        settle();
        if (pick(2))
            deliverAt({WorkoutNetworkHelper::kDeleteAllPath});
        answerPromptWith(1);
        // The pass ends, and the clear goes.
        for (int round = 0; round < 8; ++round) {
            if (!deliverAt({WorkoutNetworkHelper::kDeleteAllPath})
                && !deliverAt({WorkoutNetworkHelper::kListPath, WorkoutNetworkHelper::kUploadPath,
                               WorkoutNetworkHelper::kRoutePath, kDeletePath}, Delivery::Answer, true))
                break;
        }
        return true;
    }
    // A run imported without its route (its download failed); a later
    // pass fetches it before using its list, and a delete lands meanwhile.
    bool routesMeetADelete()
    {
        if (!readyToSync())
            return false;
        std::shared_ptr<WorkoutLogRecord> without;
        for (const auto &log : localLogs()) {
            const QVariantMap copy = serverCopyOf(signedInAs, identityOf(*log));
            if (log->workoutStatus() == 2 && !log->workoutGuid().isEmpty() && lacksRoute(*log)
                && copy.value("guid").toString() == log->workoutGuid() && copy.value("hasGpsData").toString() == "1")
                without = log;
        }
        if (!without) {
            // An import whose route download fails.
            if (runsOnlyTheServerHolds() < 0 || !passToThePrompt())
                return true;
            answerPromptWith(1);
            while (deliverAt({WorkoutNetworkHelper::kRoutePath}, pick(2) ? Delivery::ServerError : Delivery::Refuse)) {
            }
            return true;
        }
        note("start a pass; " + identityOf(*without) + " lacks its route");
        launchSync->synchWorkoutsToServer();
        settle();
        for (int round = 0; round < 4 && !waitingAt({WorkoutNetworkHelper::kRoutePath}); ++round) {
            if (!deliverAt({WorkoutNetworkHelper::kListPath}))
                break;
        }
        if (!waitingAt({WorkoutNetworkHelper::kRoutePath}))
            return true;
        // A run, or a whole day, goes while the route is on its way.
        const auto logs = localLogs();
        const auto gone = logs.at(qsizetype(pick(logs.size())));
        if (pick(3) == 0)
            deleteDayFollowed(gone->workoutIndex());
        else
            deleteLog(gone);
        deliverTheDelete();
        while (deliverAt({WorkoutNetworkHelper::kRoutePath}, pick(4) ? Delivery::Answer : Delivery::ServerError)) {
        }
        // The pass comes back to its list, read before the delete landed.
        checkPromptOffersNothingDeleted(*launchSync);
        if (promptOpen())
            answerPromptWith(pick(4) ? 1 : 0);
        return true;
    }
    // A prompt the pass opens once a delete of the user has landed offers
    // none of the runs it took: its list may not be the one read before.
    void checkPromptOffersNothingDeleted(const SyncWorkoutHelper &pass)
    {
        if (!promptOpen())
            return;
        for (const QVariant &item : pass.importableWorkouts()) {
            const QString identity = identityOfServerLog(item.toMap());
            if (fates.value(identity) == Fate::Gone && serverCopyOf(signedInAs, identity).isEmpty())
                problems << QString("after step %1: the import prompt offers %2, which the user deleted")
                                .arg(steps.size()).arg(identity);
        }
    }
    // The prompt open, with nothing else out, another device of the
    // account uploads a run of a workout it offers (ending just before an
    // offered run, which moves down a place, or after every run; its route
    // now and then never served), or deletes a run (one offered, or one
    // listed before it, which moves it up). Then "OK" or "No thanks", and
    // what follows is answered, route downloads failing now and then. A
    // run offered and deleted so is gone for good: no list read before the
    // delete may bring it back.
    bool promptMeetsAnotherDevice()
    {
        if (!openPromptOverServerRuns())
            return false;
        const QStringList offered = offeredRuns();
        const auto waiting = gate.waiting();
        const auto logs = localLogs();
        if (!promptOpen() || offered.isEmpty() || !WorkoutUploadsInFlight::shared().isEmpty() || !deletesOut.isEmpty()
            || std::any_of(waiting.cbegin(), waiting.cend(), [](const RequestGate::Waiting &w) { return w.key.startsWith("/fitness/"); })
            || std::any_of(logs.cbegin(), logs.cend(), [](const auto &log) { return KovaJournalAPIManager::isDeletingOnServer(log.get()); }))
            return true;
        const QString run = offered.at(qsizetype(pick(offered.size())));
        const qint32 index = indexOfRun(run);
        const QVariantMap copy = serverCopyOf(signedInAs, run);
        note("while the import prompt is open:");
        switch (pick(4)) {
        case 0: {
            const double end = double(endOfIdentity(run)) - kEndOrigin - 1 - double(pick(40));
            if (!fates.contains(QString::number(index) + "@" + QString::number(qint64(std::floor(kEndOrigin + end)))))
                otherDeviceUploadsRunEnding(index, end, false, pick(2));
            break;
        }
        case 1:
            otherDeviceUploadsRunEnding(index, endOffsetOf(index, false), false, pick(2));
            break;
        case 2:
            otherDeviceDeletes(copy, true);
            break;
        default: {
            QList<QVariantMap> before;
            for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
                const QVariantMap listed = item.toMap();
                if (listed.value("workoutName") == copy.value("workoutName")
                    && listed.value("iteration").toLongLong() < copy.value("iteration").toLongLong())
                    before << listed;
            }
            otherDeviceDeletes(before.isEmpty() ? copy : before.at(qsizetype(pick(before.size()))), true);
            break;
        }
        }
        answerPromptWith(pick(4) ? 1 : 0);
        for (int round = 0; round < 16 && problems.isEmpty(); ++round) {
            if (promptOpen()) {
                answerPromptWith(1);
                continue;
            }
            const auto next = waitingAt({WorkoutNetworkHelper::kListPath, WorkoutNetworkHelper::kRoutePath,
                                         WorkoutNetworkHelper::kUploadPath, kDeletePath}, true);
            if (!next)
                break;
            const bool route = next->key.startsWith(WorkoutNetworkHelper::kRoutePath);
            deliverAt({next->key}, route && pick(4) == 0 ? Delivery::ServerError : Delivery::Answer);
        }
        return true;
    }
    // An edit of a synced run goes up; before it lands the user signs
    // out, deletes the run from the device, and signs in again: the pass
    // offers the server's copy as it was before the edit.
    bool promptMeetsAnUpload()
    {
        if (!readyToSync())
            return false;
        std::shared_ptr<WorkoutLogRecord> edited;
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2 && log->uploaded() && !log->workoutGuid().isEmpty()
                && WorkoutLogAccounts::accountOf(*log) == signedInAs && !WorkoutUploadsInFlight::shared().contains(log.get())
                && !serverCopyOf(signedInAs, identityOf(*log)).isEmpty())
                edited = log;
        }
        if (!edited)
            return false;
        const QString field = editAField(edited, QString("note %1").arg(steps.size()));
        note(QString("edit the %1 of %2").arg(field, identityOf(*edited)));
        uploadAsTheScreensDo(edited);
        settle();
        for (int round = 0; round < 3 && !waitingAt({WorkoutNetworkHelper::kUploadPath}); ++round) {
            if (!deliverAt({WorkoutNetworkHelper::kListPath}))
                break;
        }
        if (!waitingAt({WorkoutNetworkHelper::kUploadPath}))
            return true;
        note("sign out");
        signOut();
        settle();
        deleteLog(edited);
        note("sign in");
        signInAgain();
        settle();
        const bool uploadFirst = pick(3) == 0;
        if (uploadFirst)
            deliverAt({WorkoutNetworkHelper::kUploadPath});
        for (int round = 0; round < 3 && !promptOpen(); ++round) {
            if (!deliverAt({WorkoutNetworkHelper::kListPath, WorkoutNetworkHelper::kRoutePath}))
                break;
        }
        if (!uploadFirst)
            deliverAt({WorkoutNetworkHelper::kUploadPath});
        answerPromptWith(pick(4) ? 1 : 0);
        return true;
    }
