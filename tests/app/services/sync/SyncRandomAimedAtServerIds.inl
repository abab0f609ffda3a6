// The randomized sync test's aimed family 1: server ids, places and copies.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // Aims at a run's server id kept for another run, and at copies left
    // at old places. The server keeps a run by its place among its
    // workout's runs and gives the id kept there to whatever lands on it,
    // so each aim moves a place while an upload is out:
    // - an edit made while the run's upload is out goes up again once that
    //   upload answered, after a run ending before it was finished: at its
    //   new place, over the next run's copy or one only the server holds
    //   (and now and then the run then leaves the device, signed out, and
    //   the other device deletes its first copy);
    // - an upload still out for a run deleted while signed out, as a later
    //   run of its workout goes up;
    // - a list read before an upload landed, used for the uploads after
    //   the import prompt's "No thanks";
    // - a delete of a run that went up again to a new place while its old
    //   copy stayed (the earlier run's upload failed).
    // A pass with every request answered gives the aims synced runs.
    bool aimedAtServerIds()
    {
        if (!signedIn || !online || inWorkout() || pick(3) == 0)
            return false;
        switch (pick(6)) {
        case 0: return aimEditSentAgainAfterItsRunMoved();
        case 1: return aimUploadOutForARemovedRun();
        case 2: return aimListReadBeforeAnUploadLanded();
        case 3: return aimDeleteOfARunThatMoved();
        default: return aimSyncEverything();
        }
    }
    bool inFlight(const std::shared_ptr<WorkoutLogRecord> &log) const
    {
        return log && WorkoutUploadsInFlight::shared().contains(log.get());
    }
    bool promptOpen() const { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }
    void deliverNoted(const RequestGate::Waiting &request, Delivery delivery)
    {
        note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
        if (!gate.deliver(request.id, delivery))
            problems << "the service never finished a request";
        settle();
    }
    // The waiting request of the first of `paths` (by its key's start), if any.
    std::optional<RequestGate::Waiting> waitingFor(const QStringList &paths) const
    {
        for (const QString &path : paths) {
            for (const auto &request : gate.waiting()) {
                if (request.key.startsWith(path))
                    return request;
            }
        }
        return std::nullopt;
    }
    // Answers waiting lists (and route downloads) until `done` holds, a
    // few at most.
    void answerListsUntil(const std::function<bool()> &done)
    {
        for (int round = 0; round < 4 && !done(); ++round) {
            const auto request = waitingFor({WorkoutNetworkHelper::kListPath, WorkoutNetworkHelper::kRoutePath});
            if (!request)
                return;
            deliverNoted(*request, Delivery::Answer);
        }
    }
    // The upload of `log` waiting at the service, if any.
    std::optional<RequestGate::Waiting> waitingUploadOf(const WorkoutLogRecord &log) const
    {
        const auto fields = WorkoutWireFormat::uploadFields(log, 1, nameOf(log.workoutIndex()));
        const QString name = " workoutName=" + fields.value("workoutName").toString() + " iteration=";
        const QString end = " completionDate=" + fields.value("completionDate").toString();
        for (const auto &request : gate.waiting()) {
            if (request.key.startsWith(WorkoutNetworkHelper::kUploadPath) && request.key.contains(name)
                && request.key.contains(end))
                return request;
        }
        return std::nullopt;
    }
    // A run of the signed-in user synced under its id, with nothing of its
    // workout on its way; one followed by another synced run of its
    // workout when there is one.
    std::shared_ptr<WorkoutLogRecord> syncedRun()
    {
        QList<std::shared_ptr<WorkoutLogRecord>> synced;
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2 && log->uploaded() && !log->workoutGuid().isEmpty()
                && WorkoutLogAccounts::accountOf(*log) == signedInAs
                && !WorkoutUploadsInFlight::shared().containsWorkout(log->workoutIndex())
                && !KovaJournalAPIManager::isDeletingOnServer(log.get()))
                synced << log;
        }
        QList<std::shared_ptr<WorkoutLogRecord>> followed;
        for (const auto &log : synced) {
            if (std::any_of(synced.cbegin(), synced.cend(), [&](const auto &other) {
                    return other->workoutIndex() == log->workoutIndex() && other->workoutEndTime() > log->workoutEndTime();
                }))
                followed << log;
        }
        const auto &from = followed.isEmpty() ? synced : followed;
        return from.isEmpty() ? nullptr : from.at(qsizetype(pick(from.size())));
    }
    static qint32 randomIndex(std::uint64_t picked) { return QList<qint32>{0, 1, 2, 27}.at(qsizetype(picked % 4)); }
    // A run of `index` ending at `end` finished now (nullptr when that end
    // is taken or the device is full), sent as the screens send it.
    std::shared_ptr<WorkoutLogRecord> finishRunEnding(qint32 index, double end, const QString &how)
    {
        const QString identity = identityAt(index, end);
        if (localLogs().size() >= 10 || endTaken(index, end))
            return nullptr;
        auto log = makeLog(index, end, 2, pick(2) ? 2 + int(pick(4)) : 0);
        fates[identity] = Fate::Kept;
        savedVisibility[identity] = sentVisibilityOf(*log);
        ownerOf[identity] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2)%3").arg(index).arg(identity, how));
        uploadAsTheScreensDo(log);
        return log;
    }
    std::shared_ptr<WorkoutLogRecord> finishRunBefore(const WorkoutLogRecord &log)
    {
        return finishRunEnding(log.workoutIndex(), std::floor(endOffsetOfRun(log)) - 1 - double(pick(40)),
                               ", ending before " + identityOf(log) + " (the clock set back)");
    }
    // An edit of the message (always another) sent as the screens send it.
    void editMessage(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        log->setMessage(QString("note %1").arg(steps.size()));
        log->setUploaded(false);
        m_logs->saveObject(log);
        note("edit the message of " + identityOf(*log));
        uploadAsTheScreensDo(log);
    }
    // The other device deletes the signed-in user's run under `guid`.
    bool otherDeviceDeletes(const QString &guid)
    {
        if (!quietForTheOtherDevice())
            return false;
        const QString runner = signedInAs;
        for (const QVariant &item : workouts.logsOf(serverUserOf(runner))) {
            const QVariantMap gone = item.toMap();
            if (gone.value("guid").toString() != guid)
                continue;
            const QString identity = identityOfServerLog(gone);
            note(QString("another device of %1 deletes %2 (%3 at place %4)")
                     .arg(runner, identity, guid, gone.value("iteration").toString()));
            workouts.removeLog(serverUserOf(runner), guid);
            onServer[runner].remove(identity);
            serverOnly.remove(identity);
            if (!onTheDevice(identity) && fates.value(identity) == Fate::Kept)
                fates[identity] = Fate::Either;
            return true;
        }
        return false;
    }
    // The end of a run of `index` between the end of `log` and the next
    // run of that workout on the device or the server (NaN for no room).
    double endJustAfter(const WorkoutLogRecord &log)
    {
        const qint64 from = WorkoutWireFormat::endSecond(log.workoutEndTime());
        qint64 next = from + 41;
        const auto closer = [&](const QString &identity) {
            const qint64 end = endOfIdentity(identity);
            if (indexOfIdentity(identity) == log.workoutIndex() && end > from)
                next = std::min(next, end);
        };
        for (const auto &other : localLogs())
            closer(identityOf(*other));
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs)))
            closer(identityOfServerLog(item.toMap()));
        if (next - from < 2)
            return std::nan("");
        return double(from + 1 + qint64(pick(std::uint64_t(next - from - 1)))) - kEndOrigin;
    }

    // An edit made while the run's upload is out goes up again once that
    // upload answered, at the place the run has then: a run ending before
    // it was finished meanwhile.
    bool aimEditSentAgainAfterItsRunMoved()
    {
        const auto run = syncedRun();
        if (!run)
            return aimSyncEverything();
        note("(aim: an edit of " + identityOf(*run) + " goes up again after the run moved a place)");
        if (pick(2) == 0) {
            // A run only the server holds at the run's next place.
            const double end = endJustAfter(*run);
            if (!std::isnan(end))
                otherDeviceUploadsRunEnding(run->workoutIndex(), end, true);
        }
        editMessage(run);
        answerListsUntil([&] { return inFlight(run); });
        if (!inFlight(run))
            return true;   // its place holds another run: it waits for a pass
        editMessage(run);   // waits for the upload on its way
        if (!finishRunBefore(*run))
            return true;
        if (pick(2))
            answerListsUntil([] { return false; });
        if (const auto first = waitingUploadOf(*run))
            deliverNoted(*first, Delivery::Answer);
        if (const auto again = waitingUploadOf(*run))
            deliverNoted(*again, pick(4) ? Delivery::Answer : Delivery::LoseAnswer);
        if (pick(2) == 0)
            runLeavesTheDevice(run);
        return true;
    }
    // The run leaves the device only (deleted while signed out); before,
    // now and then, the other device deletes its copy under its id, so
    // what the server keeps of it is what landed elsewhere.
    void runLeavesTheDevice(const std::shared_ptr<WorkoutLogRecord> &run)
    {
        answerListsUntil([this] { return quietForTheOtherDevice(); });
        if (pick(3) && !run->workoutGuid().isEmpty())
            otherDeviceDeletes(run->workoutGuid());
        note("sign out");
        signOut();
        settle();
        deleteLog(run);
        settle();
        note("sign in");
        signInAgain();
    }
    // A run's first upload is out when the user signs out and deletes it
    // (from the device only); signed in again, a later run of its workout
    // is finished and a pass runs. The two uploads land in either order.
    bool aimUploadOutForARemovedRun()
    {
        const qint32 index = randomIndex(pick(4));
        note(QString("(aim: an upload out for a run deleted while signed out, index %1)").arg(index));
        const auto gone = finishRunEnding(index, endOffsetOf(index, false), QString());
        if (!gone)
            return true;
        answerListsUntil([&] { return inFlight(gone); });
        const auto out = waitingUploadOf(*gone);
        if (!out)
            return true;
        note("sign out");
        signOut();
        settle();
        deleteLog(gone);
        settle();
        note("sign in");
        signInAgain();
        settle();
        const auto later = finishRunEnding(index, endOffsetOf(index, false), QString());
        answerListsUntil([&] { return inFlight(later); });
        const auto laterOut = later ? waitingUploadOf(*later) : std::nullopt;
        QList<RequestGate::Waiting> uploads{*out};
        if (laterOut)
            uploads.insert(qsizetype(pick(2)), *laterOut);
        for (const auto &upload : uploads)
            deliverNoted(upload, pick(4) ? Delivery::Answer : Delivery::LoseAnswer);
        return true;
    }
    // A run's upload is out while a pass reads the list and asks to import
    // another device's run; a run ending before it is finished, the upload
    // lands, and "No thanks" sends the uploads.
    bool aimListReadBeforeAnUploadLanded()
    {
        if (SyncWorkoutHelper::syncInProgress())
            return false;
        const qint32 index = randomIndex(pick(4));
        note(QString("(aim: a list read before an upload landed, index %1)").arg(index));
        const qint32 elsewhere = randomIndex(std::uint64_t(QList<qint32>{0, 1, 2, 27}.indexOf(index)) + 1 + pick(3));
        otherDeviceUploadsRunEnding(elsewhere, endOffsetOf(elsewhere, false), true);
        const auto run = finishRunEnding(index, endOffsetOf(index, false), QString());
        answerListsUntil([&] { return inFlight(run); });
        if (!inFlight(run))
            return true;
        if (!finishRunBefore(*run))
            return true;
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        settle();
        answerListsUntil([this] { return promptOpen() || !SyncWorkoutHelper::syncInProgress(); });
        if (const auto upload = waitingUploadOf(*run))
            deliverNoted(*upload, Delivery::Answer);
        if (promptOpen()) {
            const int button = pick(4) ? 0 : 1;
            note(button ? "answer the prompt OK" : "answer the prompt No thanks");
            alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(button, false);
            settle();
            answerListsUntil([] { return false; });
        }
        return true;
    }
    // A synced run moves down a place (a run ending before it finished);
    // the pass sends both to their places: the run lands at its new one,
    // the earlier run's upload fails, and the user deletes the run.
    bool aimDeleteOfARunThatMoved()
    {
        if (SyncWorkoutHelper::syncInProgress())
            return false;
        const auto run = syncedRun();
        if (!run)
            return aimSyncEverything();
        note("(aim: a delete of " + identityOf(*run) + " after it went up again to a new place)");
        const auto earlier = finishRunBefore(*run);
        if (!earlier)
            return true;
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        settle();
        answerListsUntil([&] { return (inFlight(run) && inFlight(earlier)) || promptOpen() || !SyncWorkoutHelper::syncInProgress(); });
        if (promptOpen()) {
            note("answer the prompt No thanks");
            alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(0, false);
            settle();
            answerListsUntil([&] { return inFlight(run) && inFlight(earlier); });
        }
        static const Delivery failures[] = {Delivery::ServerError, Delivery::Drop, Delivery::Refuse};
        const Delivery failure = failures[pick(std::size(failures))];
        const bool runFirst = pick(2);
        for (int turn = 0; turn < 2; ++turn) {
            const bool theRun = (turn == 0) == runFirst;
            if (const auto upload = waitingUploadOf(theRun ? *run : *earlier))
                deliverNoted(*upload, theRun ? Delivery::Answer : failure);
        }
        if (!run->uploaded())
            return true;
        deleteLog(run);
        settle();
        for (int round = 0; round < 4 && !deletesOut.isEmpty(); ++round) {
            const auto request = waitingFor({WorkoutNetworkHelper::kListPath, "/fitness/delete"});
            if (!request)
                break;
            deliverNoted(*request, Delivery::Answer);
        }
        return true;
    }
    // Runs finished now and then, and a pass with every request answered.
    bool aimSyncEverything()
    {
        for (auto runs = pick(3); runs > 0; --runs) {
            const qint32 index = randomIndex(pick(4));
            finishRunEnding(index, endOffsetOf(index, false), QString());
        }
        note("start a pass; every request is answered");
        launchSync->synchWorkoutsToServer();
        settleAnswering();
        if (promptOpen()) {
            const int button = pick(3) ? 1 : 0;
            note(button ? "answer the prompt OK" : "answer the prompt No thanks");
            alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(button, false);
            settleAnswering();
        }
        return true;
    }
