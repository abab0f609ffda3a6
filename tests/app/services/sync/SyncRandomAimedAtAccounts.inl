// The randomized sync test's aimed family 0: accounts switched around requests.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // Aims at a request of one person that is out, or waits, while the
    // other person signs in: a 401 answered after the switch (the token
    // refresh and the retry), a delete waiting for an upload of its day, a
    // delete whose list of the run's copies answers after the switch, the
    // pager's upload at its place whose list was the other person's, a run
    // known by its place only that the other person deletes, runs of
    // both people in one workout, a clear or a day delete of one person
    // while the other has runs not sent, and badges earned and synced
    // around the switch.
    bool aimedAtAccounts()
    {
        if (inWorkout() || !signedIn || !online || pick(3) == 0)
            return false;
        switch (pick(9)) {
        case 0: return retryAfterTheSwitch();
        case 1: return deleteWaitingAcrossTheSwitch();
        case 2: return copiesDeletedAcrossTheSwitch();
        case 3: return placeListedAcrossTheSwitch();
        case 4: return runByPlaceOfTheOtherDeleted();
        case 5: return passListedAcrossTheSwitch();
        case 6: return clearWhileTheOtherHasRunsNotSent();
        case 7: return badgesAroundTheSwitch();
        default: return bothPeopleInOneWorkout();
        }
    }
    // Delivers the first waiting request (by key, then by sending) whose
    // key starts with `path`; false when none waits.
    bool deliverFirst(const QString &path, Delivery delivery)
    {
        for (const auto &request : gate.waiting()) {
            if (!request.key.startsWith(path))
                continue;
            note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
            if (!gate.deliver(request.id, delivery))
                problems << "the service never finished a request";
            settle();
            return true;
        }
        return false;
    }
    // Every request answered and the prompt answered until the client rests.
    void answerEverything()
    {
        note("the sync comes to rest:");
        for (int round = 0; round < 40; ++round) {
            if (deliverFirst("/", Delivery::Answer))
                continue;
            if (alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty())
                return;
            answerPrompt();
            settle();
        }
    }
    // A run of the one signed in whose upload is out: one on its way, or a
    // new run whose list (the screens send it at its place) is answered.
    std::shared_ptr<WorkoutLogRecord> runWithItsUploadOut()
    {
        for (int round = 0; round < 4; ++round) {
            for (const auto &log : localLogs()) {
                if (WorkoutUploadsInFlight::shared().contains(log.get()) && WorkoutLogAccounts::accountOf(*log) == signedInAs)
                    return log;
            }
            if (round == 0) {
                finishRun();
                settle();
            } else if (!deliverFirst(WorkoutNetworkHelper::kListPath, Delivery::Answer)) {
                return nullptr;
            }
        }
        return nullptr;
    }
    // Another device of the one signed in uploads a run of `index`, ending
    // after every run of it or before some (see otherDevice), while this
    // device has no workout request out (a pass may be between two).
    void otherDeviceUploadsBetweenRequests(qint32 index, bool earlier)
    {
        const auto waiting = gate.waiting();
        if (!WorkoutUploadsInFlight::shared().isEmpty()
            || std::any_of(waiting.cbegin(), waiting.cend(), [](const RequestGate::Waiting &w) { return w.key.startsWith("/fitness/"); }))
            return;
        otherDeviceUploads(index, earlier);
    }
    // A run of `runner` synced without an id (moved from the legacy archive).
    std::shared_ptr<WorkoutLogRecord> runByPlaceOf(const QString &runner)
    {
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2 && log->uploaded() && log->workoutGuid().isEmpty()
                && WorkoutLogAccounts::accountOf(*log) == runner)
                return log;
        }
        return nullptr;
    }

    // A request of the first person out when the other signs in is
    // answered 401; a retry, if it comes, is answered.
    bool retryAfterTheSwitch()
    {
        if (pick(2)) {
            runWithItsUploadOut();
        } else if (!SyncWorkoutHelper::syncInProgress()) {
            note("start a pass");
            launchSync->synchWorkoutsToServer();
            settle();
        }
        QList<RequestGate::Waiting> out;
        for (const auto &request : gate.waiting()) {
            if (request.key.startsWith("/fitness/"))
                out << request;
        }
        if (out.isEmpty())
            return true;
        switchUser();
        settle();
        // An upload if one is out.
        std::stable_sort(out.begin(), out.end(), [](const RequestGate::Waiting &a, const RequestGate::Waiting &b) {
            return a.key.startsWith(WorkoutNetworkHelper::kUploadPath) > b.key.startsWith(WorkoutNetworkHelper::kUploadPath);
        });
        const auto &chosen = out.at(qsizetype(pick(2) ? 0 : pick(out.size())));
        const int mark = gate.arrivals();
        note(QString("deliver \"%1\": %2").arg(chosen.key.left(160), deliveryName(Delivery::Unauthorized)));
        if (!gate.deliver(chosen.id, Delivery::Unauthorized))
            problems << "the service never finished a request";
        settle();
        for (const auto &request : gate.waiting()) {
            if (request.id >= mark && request.key == chosen.key) {
                note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(Delivery::Answer)));
                if (!gate.deliver(request.id, Delivery::Answer))
                    problems << "the service never finished a request";
                break;
            }
        }
        return true;
    }
    // A run is deleted while its upload is out; the other person signs in
    // before the upload answers.
    bool deleteWaitingAcrossTheSwitch()
    {
        const auto log = runWithItsUploadOut();
        if (!log)
            return true;
        if (pick(3) == 0)
            deleteDay(log->workoutIndex());
        else
            deleteLog(log);
        settle();
        switchUser();
        settle();
        const Delivery delivery = pick(3) ? Delivery::Answer : Delivery::LoseAnswer;
        for (int round = 0; round < 3 && deliverFirst(WorkoutNetworkHelper::kUploadPath, delivery); ++round) {
        }
        return true;
    }
    // A run whose upload the client gave up on (it landed) is deleted: the
    // delete lists the server for its copies, and the other person signs
    // in before the list answers.
    bool copiesDeletedAcrossTheSwitch()
    {
        const auto log = runWithItsUploadOut();
        if (!log)
            return true;
        note("every waiting request times out");
        const auto waiting = gate.waiting();
        gate.abandonAll();
        clock.clock.advance(61);
        settle();
        for (const auto &request : waiting) {
            const Delivery delivery = request.key.startsWith(WorkoutNetworkHelper::kUploadPath) || pick(2)
                                          ? Delivery::Answer
                                          : Delivery::Drop;
            note(QString("  the service then sees \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
            if (!gate.deliver(request.id, delivery))
                problems << "the service never finished a request";
        }
        settle();
        deleteLog(log);
        settle();
        switchUser();
        settle();
        for (int round = 0; round < 2 && deliverFirst(WorkoutNetworkHelper::kListPath, Delivery::Answer); ++round) {
            while (deliverFirst("/fitness/delete", Delivery::Answer)) {
            }
        }
        return true;
    }
    // A run waits for its upload while another device of its person takes
    // a place of its workout; the other person, signed in, saves it on the
    // edit screen (the pager sends it at its place: the list is the other
    // person's), and the first person signs in before that list answers.
    bool placeListedAcrossTheSwitch()
    {
        answerEverything();
        QSet<QString> before;
        for (const auto &log : localLogs())
            before << identityOf(*log);
        finishRun();
        settle();
        std::shared_ptr<WorkoutLogRecord> log;
        for (const auto &candidate : localLogs()) {
            if (!before.contains(identityOf(*candidate)))
                log = candidate;
        }
        if (!log)
            return true;
        deliverFirst(WorkoutNetworkHelper::kListPath, pick(2) ? Delivery::ServerError : Delivery::Refuse);
        if (log->uploaded() || WorkoutUploadsInFlight::shared().contains(log.get()))
            return true;
        otherDeviceUploadsBetweenRequests(log->workoutIndex(), pick(3) == 0);
        switchUser();
        answerEverything();
        auto screen = std::make_shared<UpdateWorkoutLogViewController>();
        screen->setWorkoutLog(log);
        screen->setWorkoutName(nameOf(log->workoutIndex()));
        screen->setLogDate(QStringLiteral("14 NOV 2023"));
        screen->setUpdateDelegate(pagerAfterEdit);
        screen->view();
        const auto type = unsigned(pick(3));
        screen->updateUIForShareType(type);
        note(QString("open the edit screen of %1, choose %2, save").arg(identityOf(*log)).arg(type));
        screen->logWorkout();
        if (inStore(log))
            savedVisibility[identityOf(*log)] = visibilityOfType(type);
        settle();
        switchUser();
        settle();
        if (deliverFirst(WorkoutNetworkHelper::kListPath, Delivery::Answer))
            deliverFirst(WorkoutNetworkHelper::kUploadPath, Delivery::Answer);
        return true;
    }
    // The other person deletes from the Log tab a run of the first one
    // known by its place only, while another device of theirs has put a
    // run of that workout on their server.
    bool runByPlaceOfTheOtherDeleted()
    {
        if (signedInAs != kFirstRunner)
            return false;
        answerEverything();
        for (int round = 0; round < 3 && !runByPlaceOf(kFirstRunner); ++round)
            forgetServerId();
        const auto log = runByPlaceOf(kFirstRunner);
        if (!log)
            return true;
        switchUser();
        answerEverything();
        otherDeviceUploadsBetweenRequests(log->workoutIndex(), pick(2) == 0);
        deleteOthersRun();
        settle();
        while (deliverFirst("/fitness/delete", Delivery::Answer)) {
        }
        return true;
    }
    // A pass of the first person lists their server; the other person signs
    // in before it answers. A run finished while nobody was signed in goes
    // to the one who syncs it, at its place among that person's runs,
    // where another device of theirs has put a run the device lacks.
    bool passListedAcrossTheSwitch()
    {
        answerEverything();
        const QString first = signedInAs;
        const QString other = first == kFirstRunner ? kSecondRunner : kFirstRunner;
        // A workout the first person's server holds no run of.
        QList<qint32> free{0, 1, 2, 27};
        for (const QVariant &item : workouts.logsOf(serverUserOf(first)))
            free.removeAll(WorkoutWireFormat::workoutIndexForName(plan(), item.toMap().value("workoutName").toString()));
        if (free.isEmpty())
            return true;
        const qint32 index = free.at(qsizetype(pick(free.size())));
        switchUser();
        answerEverything();
        otherDeviceUploadsBetweenRequests(index, pick(3) == 0);
        note("sign out");
        signOut();
        finishRunOf(index, true);
        switchUser();
        settle();
        switchUser();
        settle();
        if (deliverFirst(WorkoutNetworkHelper::kListPath, Delivery::Answer))
            deliverFirst(WorkoutNetworkHelper::kUploadPath, Delivery::Answer);
        return true;
    }
    // Runs of both people in one workout, each sent by the screens.
    bool bothPeopleInOneWorkout()
    {
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        finishRunOf(index, true);
        answerEverything();
        switchUser();
        answerEverything();
        finishRunOf(index, true);
        answerEverything();
        return true;
    }
    // One person finishes a run and it is not sent (offline, or its
    // upload fails); the other signs in, runs and syncs, and clears the
    // history or deletes that run's day from the Log tab, the server
    // answering. The first person's run stays on the device for them.
    bool clearWhileTheOtherHasRunsNotSent()
    {
        answerEverything();
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        const bool offline = pick(2);
        if (offline) {
            note("go offline");
            setOnline(false);
        }
        const auto unsent = finishRunOf(index, true, true, true);
        if (offline) {
            note("come back online");
            setOnline(true);
        } else {
            while (deliverFirst("/fitness/", pick(2) ? Delivery::ServerError : Delivery::Refuse)) {
            }
        }
        if (!unsent)
            return true;
        switchUser();
        answerEverything();
        if (pick(2)) {
            finishRunOf(index, true, true, true);
            answerEverything();
        }
        if (pick(2))
            clearHistory();
        else
            deleteDay(index);
        settle();
        answerEverything();
        return true;
    }
    // Runs of one person, then the other signs in (with runs or none) and
    // their badges are synced, or a run of theirs shows its badge pop-up:
    // no badge of one is earned by the other's runs.
    bool badgesAroundTheSwitch()
    {
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        finishRunOf(index, true, true, true);
        answerEverything();
        switchUser();
        answerEverything();
        if (pick(2)) {
            finishRunOf(index, true, true, true);
            note("the post-workout badge pop-up");
            watchMiles();
            BadgeManager::sharedInstance().getBadgesForPopUp();
        }
        note("sync badges");
        BadgeManager::sharedInstance().syncBadgesWithServerComplete(nullptr, nullptr);
        settle();
        if (pick(3) == 0) {
            // Their download out, the first person signs in again.
            switchUser();
        }
        answerEverything();
        return true;
    }
