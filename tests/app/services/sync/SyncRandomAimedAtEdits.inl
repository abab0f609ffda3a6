// The randomized sync test's aimed family 5: edits and resets around uploads.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // Two moments around an upload or a pass on its way:
    // - A run edited while its upload is out: the edit attaches to that
    //   upload. Once it has answered, the edit goes up at once, not with a
    //   later pass (so the end cannot tell: it is checked right after the
    //   answer); unless the user signed out meanwhile.
    // - Reset App tapped on the settings screen while a pass is out. The
    //   screen signs out only once the push unregister has answered, so a
    //   pass spanning the reset would still import, signed in, onto the
    //   reset device: no run the reset removed comes back before a pass that
    //   began after it (checked while the sign-out is pending).
    // The family's state, kept for one seed (the account counts the seeds).
    int editsSeed = -1;
    std::shared_ptr<WorkoutLogRecord> editedOnItsWay;
    bool screenResetTapped = false;
    bool passStartedToReset = false;   // Reset App is tapped while it is out
    bool resetWindow = false;   // the reset has run; no pass began since
    bool resetSignOutPending = false;
    int resetWindowSteps = 0;
    QSet<QString> removedByReset;

    bool aimedAtEdits()
    {
        if (editsSeed != account.load()) {
            editsSeed = account.load();
            editedOnItsWay.reset();
            screenResetTapped = passStartedToReset = resetWindow = resetSignOutPending = false;
            resetWindowSteps = 0;
            removedByReset.clear();
        }
        checkNothingTheResetRemovedCameBack();
        if (!problems.isEmpty())
            return true;
        if (resetWindow)
            return resetWindowStep();
        if (editedOnItsWay && pick(3) != 0)
            return editWaitingStep();
        if (screenResetTapped && pick(2) == 0)
            return helpThePassOn();
        if (mayResetNow() && passOut() && (std::exchange(passStartedToReset, false) || pick(3) == 0)) {
            resetAsTheSettingsScreen();
            return true;
        }
        switch (pick(10)) {
        case 0: case 1: case 2: return editOnItsWay();
        case 3: case 4: return resetWhileAPassIsOut();
        default: return false;
        }
    }

    bool listOut() const
    {
        const auto waiting = gate.waiting();
        return std::any_of(waiting.cbegin(), waiting.cend(), [](const RequestGate::Waiting &w) {
            return !w.abandoned && w.key.startsWith(WorkoutNetworkHelper::kListPath);
        });
    }
    void answerRequest(const RequestGate::Waiting &request)
    {
        note(QString("deliver \"%1\": answer").arg(request.key.left(160)));
        if (!gate.deliver(request.id, Delivery::Answer))
            problems << "the service never finished a request";
    }
    void answerPromptMostlyOk()
    {
        const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle);
        const bool ok = pick(4) != 0;
        note(ok ? "answer the prompt OK" : "answer the prompt No thanks");
        prompts.first()->dismissWithClickedButtonIndex(ok ? 1 : 0, false);
    }

    // A run of the signed-in user with its upload out is edited, through
    // the store (as the screens save, then upload) or the pager's edit
    // screen. With none out, one is set on its way.
    bool editOnItsWay()
    {
        if (!signedIn || !online || !deletesOut.isEmpty() || HistoryReset::isClearingHistory())
            return false;
        QList<std::shared_ptr<WorkoutLogRecord>> out;
        for (const auto &log : localLogs()) {
            const QString owner = WorkoutLogAccounts::accountOf(*log);
            if (log->workoutStatus() == 2 && WorkoutUploadsInFlight::shared().contains(log.get())
                && (owner.isEmpty() || owner == signedInAs))
                out << log;
        }
        if (!out.isEmpty()) {
            editWhileOnItsWay(out.at(qsizetype(pick(out.size()))));
            return true;
        }
        // A list that a screen's upload or a pass waits for is answered, so
        // the upload goes out; or a run is finished, or a pass started.
        const auto waiting = gate.waiting();
        for (const auto &request : waiting) {
            if (!request.abandoned && request.key.startsWith(WorkoutNetworkHelper::kListPath)) {
                answerRequest(request);
                return true;
            }
        }
        if (pick(2) == 0) {
            const qsizetype before = steps.size();
            finishRun();
            return steps.size() != before;
        }
        note("start a pass");
        (pick(2) ? launchSync : signInSync)->synchWorkoutsToServer();
        return true;
    }
    void editWhileOnItsWay(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        const QString identity = identityOf(*log);
        if (pick(3) == 0) {
            auto screen = std::make_shared<UpdateWorkoutLogViewController>();
            screen->setWorkoutLog(log);
            screen->setWorkoutName(nameOf(log->workoutIndex()));
            screen->setLogDate(QStringLiteral("14 NOV 2023"));
            screen->setUpdateDelegate(pagerAfterEdit);
            screen->view();
            const auto type = unsigned(pick(3));
            screen->updateUIForShareType(type);
            screen->messageTextView()->setPlainText(QString("edited on its way %1").arg(steps.size()));
            note(QString("while its upload is out, edit %1 on the pager's edit screen: choose %2, type a message, Save")
                     .arg(identity).arg(type));
            screen->logWorkout();
            savedVisibility[identity] = visibilityOfType(type);
        } else {
            const QString field = editAField(log, QString("note on its way %1").arg(steps.size()));
            note(QString("while its upload is out, edit the %1 of %2").arg(field, identity));
            uploadAsTheScreensDo(log);
        }
        editedOnItsWay = log;
    }
    // The upload request of a log waiting at the service.
    std::optional<RequestGate::Waiting> uploadRequestOf(const WorkoutLogRecord &log) const
    {
        const QString name = "workoutName=" + nameOf(log.workoutIndex()) + " iteration=";
        const QString date = "completionDate="
                             + WorkoutWireFormat::uploadFields(log, 1, nameOf(log.workoutIndex())).value("completionDate").toString()
                             + " ";
        for (const auto &request : gate.waiting()) {
            if (!request.abandoned && request.key.startsWith(WorkoutNetworkHelper::kUploadPath + " ")
                && request.key.contains(name) && request.key.contains(date))
                return request;
        }
        return std::nullopt;
    }
    // The upload the edit waits on answers (or fails, or the user signs
    // out first).
    bool editWaitingStep()
    {
        const auto log = editedOnItsWay;
        if (!inStore(log) || !WorkoutUploadsInFlight::shared().contains(log.get())) {
            editedOnItsWay.reset();
            return false;
        }
        const auto request = uploadRequestOf(*log);
        if (!request)
            return false;
        const auto how = pick(6);
        if (how == 0 && signedIn) {
            note("sign out while the edit of " + identityOf(*log) + " waits on its upload");
            signOut();
            return true;
        }
        if (how == 1) {
            static const Delivery faults[] = {Delivery::LoseAnswer, Delivery::ServerError, Delivery::Unauthorized,
                                              Delivery::Drop, Delivery::Refuse};
            const Delivery delivery = faults[pick(std::size(faults))];
            note(QString("deliver \"%1\": %2").arg(request->key.left(160), deliveryName(delivery)));
            if (!gate.deliver(request->id, delivery))
                problems << "the service never finished a request";
            editedOnItsWay.reset();
            return true;
        }
        answerRequest(*request);
        settle();
        checkTheEditWentUp(log, request->key);
        editedOnItsWay.reset();
        return true;
    }
    // Once the upload an edit attached to has answered, and its answer was
    // taken as the log's, the edit is on its way (or equal to what went).
    // Not so for a run that moved a place while its upload was away: its
    // edit goes as the screens send a run, after a list that may leave it
    // to a pass (the end checks that it goes up).
    void checkTheEditWentUp(const std::shared_ptr<WorkoutLogRecord> &log, const QString &key)
    {
        if (!inStore(log) || log->workoutStatus() != 2 || !signedIn || !online || !deletesOut.isEmpty()
            || HistoryReset::isClearingHistory() || KovaJournalAPIManager::isDeletingOnServer(log.get())
            || WorkoutLogAccounts::accountOf(*log) != signedInAs)
            return;
        const QString place = key.section(" iteration=", 1).section(' ', 0, 0);
        QString landed;
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
            const QVariantMap run = item.toMap();
            if (run.value("workoutName") == nameOf(log->workoutIndex()) && run.value("iteration") == place)
                landed = run.value("guid").toString();
        }
        if (landed.isEmpty() || landed != log->workoutGuid())
            return;
        if (log->uploaded() || WorkoutUploadsInFlight::shared().contains(log.get()))
            return;
        const auto now = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        if (now && now->value("iteration").toString() != place)
            return;
        problems << QString("after step %1: %2 was edited while its upload was out; that upload answered, and the "
                            "edit was not sent")
                        .arg(steps.size())
                        .arg(identityOf(*log));
    }

    // Reset App is tapped while a pass waits for its list or holds the
    // prompt; otherwise a pass is started (after another device's run
    // reached the server, now and then), or what it waits for answered.
    bool mayResetNow() const { return !screenResetTapped && signedIn && online && !inWorkout() && !editor; }
    // A pass waits for its list or holds the prompt.
    bool passOut() const
    {
        return SyncWorkoutHelper::syncInProgress()
               && (listOut() || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty());
    }
    bool resetWhileAPassIsOut()
    {
        if (!mayResetNow())
            return false;
        if (passOut()) {
            resetAsTheSettingsScreen();
            return true;
        }
        if (SyncWorkoutHelper::syncInProgress())
            return helpThePassOn();
        if (workouts.logsOf(serverUserOf(signedInAs)).isEmpty() || pick(3) == 0) {
            const qsizetype before = steps.size();
            otherDevice();
            if (steps.size() != before)
                return true;
        }
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        passStartedToReset = true;
        return true;
    }
    // What a pass waits for: the prompt answered, or a request answered.
    bool helpThePassOn()
    {
        if (!alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) {
            answerPromptMostlyOk();
            return true;
        }
        const auto waiting = gate.waiting();
        if (waiting.isEmpty())
            return false;
        answerRequest(waiting.at(qsizetype(pick(waiting.size()))));
        return true;
    }
    // The settings screen's Reset App: once the sync is quiet it resets the
    // history and the badges; its sign-out waits for the push unregister.
    void resetAsTheSettingsScreen()
    {
        note("reset the app on the settings screen (its sign-out waits for the push unregister)");
        screenResetTapped = true;
        HistoryReset::resetAppWhenSyncQuiet([this, life = lives, seed = account.load()] {
            if (seed != account.load())
                return;
            screenResetTapped = false;
            if (life != lives)
                return;
            note("  the reset runs");
            removedByReset.clear();
            for (const auto &log : localLogs())
                removedByReset << identityOf(*log);
            removedFromDevice(localLogs());
            if (const auto user = manager.loggedInUser())
                m_badges->clearAllBadgesForUser(user->userId().toString());
            HistoryReset::resetUserData();
            m_logs->removeAllWorkoutlogs();
            resetWindow = true;
            resetWindowSteps = 0;
            // Offline, the screen says "Cannot Sign Out".
            resetSignOutPending = signedIn && online;
        });
    }
    // Until its sign-out, the reset device only hears what is out: the
    // requests are delivered and the prompt answered.
    bool resetWindowStep()
    {
        ++resetWindowSteps;
        const auto waiting = gate.waiting();
        const bool prompt = !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
        if (resetSignOutPending
            && ((resetWindowSteps > 2 && pick(6) == 0) || resetWindowSteps > 8 || (waiting.isEmpty() && !prompt))) {
            note("  the push unregister answers; the reset signs out");
            resetSignOutPending = false;
            resetWindow = false;
            if (signedIn)
                signOut();
            return true;
        }
        if (prompt && pick(3) != 0) {
            answerPromptMostlyOk();
            return true;
        }
        if (!waiting.isEmpty() && resetWindowSteps <= 8) {
            QList<RequestGate::Waiting> lists;
            for (const auto &request : waiting) {
                if (request.key.startsWith(WorkoutNetworkHelper::kListPath))
                    lists << request;
            }
            if (pick(4) == 0)
                deliver();
            else if (!lists.isEmpty() && pick(2) == 0)
                answerRequest(lists.at(qsizetype(pick(lists.size()))));
            else
                answerRequest(waiting.at(qsizetype(pick(waiting.size()))));
            return true;
        }
        resetWindow = false;
        return false;
    }
    void checkNothingTheResetRemovedCameBack()
    {
        if (!resetWindow)
            return;
        // The screens' own logs may be saved again.
        QSet<QString> onScreens;
        for (const auto &log : {running, statistics ? statistics->workoutLog() : nullptr,
                                editor ? editor->workoutLog() : nullptr}) {
            if (log)
                onScreens << identityOf(*log);
        }
        for (const auto &log : localLogs()) {
            const QString identity = identityOf(*log);
            if (removedByReset.contains(identity) && !onScreens.contains(identity))
                problems << QString("after step %1: %2, removed by Reset App, came back before any pass began after "
                                    "the reset")
                                .arg(steps.size())
                                .arg(identity);
        }
    }
