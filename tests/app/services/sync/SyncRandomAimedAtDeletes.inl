// The randomized sync test's aimed family 3: deletes by place and by id.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // A delete moves the later runs of its workout up a place, on the
    // server and on the device. The family aims at requests of one workout
    // that cross such a move:
    // - runs moved from the legacy archive (no server id: the server knows
    //   them by their place) deleted one after the other, the second
    //   tapped while the first one's delete (or the list it reads first) is
    //   out, now and then one alone, or one of the two by its id;
    // - a run deleted while the upload of a later run of its workout (an
    //   edit, now and then a run just finished) is on its way, a run only
    //   the server holds (another device's) now and then after them: an
    //   upload landing at a place gone stale would overwrite it;
    // - in a quarter of the seeds, a run the server holds twice (it moved
    //   a place down and went up again) deleted, the delete of its second
    //   copy mostly failing.
    // Each aim readies its workout first (runs finished, every request
    // answered), chooses at random on the way, and delivers the requests it
    // raised in the order that shows a stale place more often than not.
    bool aimedAtDeletes()
    {
        if (inWorkout() || pick(4) != 0)
            return false;
        const qint32 index = QList<qint32>{0, 1, 2, 27}.at(qsizetype(pick(4)));
        readyToDelete();
        if (copiesInFamily3 && pick(2) == 0)
            deleteARunWithTwoCopies(index);
        else if (pick(2) == 0)
            deleteRunsByPlace(index);
        else
            deleteUnderAnUpload(index);
        return true;
    }
    // One seed of the family in four (seeds 15, 39, 63, ...) also deletes
    // runs the server holds twice (deleteARunWithTwoCopies). Chosen by the
    // seed's number, not drawn, so that the other seeds of the family keep
    // their course.
    bool copiesInFamily3 = false;
    using Run = std::shared_ptr<WorkoutLogRecord>;
    // Online and signed in; now and then the other person signs in, whose
    // runs on the device then sit among the runs of the one who left.
    void readyToDelete()
    {
        if (!online) {
            note("come back online");
            setOnline(true);
        }
        if (pick(6) == 0) {
            switchUser();
        } else if (!signedIn) {
            note("sign in");
            signInAgain();
        }
        settle();
    }
    // The runs of `index` whose places the server of the one signed in counts.
    QList<Run> dayOfSignedIn(qint32 index) const
    {
        return WorkoutLogAccounts::completedRunsOf(quint32(index), signedInAs);
    }
    // At least `want` runs of `index` (finished now, as room allows), then
    // every request answered: the runs of the day, most of them synced.
    QList<Run> readyDay(qint32 index, qsizetype want)
    {
        for (qsizetype made = dayOfSignedIn(index).size(); made < want; ++made)
            finishRunOf(index, false);
        settle();
        note("every request is answered:");
        settleAnswering();
        return dayOfSignedIn(index);
    }
    // Whether the server of the one signed in holds a copy of the run at
    // its place (under its id, if it has one), with no upload of it out.
    bool syncedAtItsPlace(const Run &log) const
    {
        if (!log->uploaded() || WorkoutUploadsInFlight::shared().contains(log.get()))
            return false;
        const QString place = QString::number(dayOfSignedIn(log->workoutIndex()).indexOf(log) + 1);
        for (const QVariant &item : workouts.logsOf(serverUserOf(signedInAs))) {
            const QVariantMap run = item.toMap();
            if (run.value("workoutName") == nameOf(log->workoutIndex()) && run.value("iteration").toString() == place)
                return (log->workoutGuid().isEmpty() || run.value("guid").toString() == log->workoutGuid())
                       && WorkoutWireFormat::isListedCopyOf(plan(), run, *log);
        }
        return false;
    }
    // Delivers one waiting request whose key starts with `path`: the first
    // by its key (a delete by place: the lowest place) more often than not.
    // Mostly answered, or as `as` says. False when none waits.
    bool deliverAimed(const QString &path, std::optional<Delivery> as = std::nullopt)
    {
        QList<RequestGate::Waiting> found;
        for (const auto &request : gate.waiting()) {
            if (request.key.startsWith(path))
                found << request;
        }
        if (found.isEmpty())
            return false;
        const auto &request = found.at(pick(4) != 0 ? 0 : qsizetype(pick(found.size())));
        // Now and then the answer is lost after the service acted: the
        // client must not send a delete by place again, as it would take
        // the run after it.
        static const Delivery menu[] = {Delivery::Answer, Delivery::Answer, Delivery::Answer, Delivery::Answer,
                                        Delivery::Answer, Delivery::ServerError, Delivery::LoseAnswer};
        const Delivery delivery = as ? *as : menu[pick(std::size(menu))];
        note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
        if (!gate.deliver(request.id, delivery))
            problems << "the service never finished a request";
        settle();
        return true;
    }
    // The run as moved from the legacy archive: synced, its id unknown.
    void movedFromTheLegacyArchive(const Run &log)
    {
        note(QString("%1 came from the legacy archive (no server id)").arg(identityOf(*log)));
        log->setWorkoutGuid(QString());
        m_logs->saveWorkoutLog(log);
    }
    static inline const QString kDeletePath = QStringLiteral("/fitness/deleteEndurance");
    // Runs of `index`, most of them moved from the legacy archive: each
    // delete must take the run it was tapped for, whatever the other did to
    // the places.
    void deleteRunsByPlace(qint32 index)
    {
        QList<Run> byPlace;
        for (const auto &log : readyDay(index, 2 + qsizetype(pick(3)))) {
            if (!syncedAtItsPlace(log))
                continue;
            if (!log->workoutGuid().isEmpty() && pick(5) != 0)   // else it keeps its id
                movedFromTheLegacyArchive(log);
            byPlace << log;
        }
        if (byPlace.isEmpty())
            return;
        // Two of them, the earlier first more often than not (its delete
        // moves the later one's place); now and then one alone.
        QList<Run> tapped;
        if (byPlace.size() > 1 && pick(4) != 0) {
            const qsizetype earlier = qsizetype(pick(byPlace.size() - 1));
            const qsizetype later = earlier + 1 + qsizetype(pick(byPlace.size() - 1 - earlier));
            tapped << byPlace.at(earlier) << byPlace.at(later);
            if (pick(4) == 0)
                std::swap(tapped[0], tapped[1]);
        } else {
            tapped << byPlace.at(qsizetype(pick(byPlace.size())));
        }
        for (const auto &log : tapped) {
            deleteLog(log);
            settle();
            // A delete by place reads the list first: now and then it has
            // answered before the next tap.
            if (pick(2) == 0)
                deliverAimed(WorkoutNetworkHelper::kListPath);
        }
        for (int round = 0; round < 4 && (deliverAimed(kDeletePath) || deliverAimed(WorkoutNetworkHelper::kListPath));
             ++round) {
        }
    }
    // A run deleted while the upload of a later run of its workout is out.
    void deleteUnderAnUpload(qint32 index)
    {
        QList<Run> synced;
        for (const auto &log : readyDay(index, 2 + qsizetype(pick(2)))) {
            if (syncedAtItsPlace(log) && !log->workoutGuid().isEmpty())
                synced << log;
        }
        if (synced.isEmpty())
            return;
        // Mostly an edit of a later run than the one deleted, a run only
        // the server holds now and then after every run of the day;
        // otherwise a run finished now.
        const bool edit = synced.size() > 1 && pick(4) != 0;
        const qsizetype goneAt = qsizetype(pick(synced.size() - (edit ? 1 : 0)));
        const auto gone = synced.at(goneAt);
        if (edit) {
            const auto edited = synced.at(goneAt + 1 + qsizetype(pick(synced.size() - 1 - goneAt)));
            if (pick(3) != 0 && otherDeviceMayAct())
                otherDeviceUploads(index, false);
            editMessage(edited);
        } else {
            finishRunOf(index, false);
        }
        settle();
        // Its place is looked at first; then it goes up.
        for (int round = 0; round < 3 && WorkoutUploadsInFlight::shared().isEmpty()
                            && deliverAimed(WorkoutNetworkHelper::kListPath);
             ++round) {
        }
        deleteLog(gone);
        settle();
        if (pick(4) != 0)
            deliverAimed(kDeletePath);
        deliverAimed(WorkoutNetworkHelper::kUploadPath);
        deliverAimed(kDeletePath);
    }
    // A run that moved a place down on the device (a run ending before it
    // came) goes up to its new place, and its copy at the old place stays
    // until the new run lands over it. Deleted meanwhile, a run without an
    // id loses its copy at its place first, then the other by its id: when
    // that delete fails, the run stays on the device, and the copy left is
    // older than the run (its edit went to the new place only). Once the
    // new run has gone (deleted before it went up), that copy sits at the
    // run's place.
    void deleteARunWithTwoCopies(qint32 index)
    {
        const auto day = readyDay(index, 1 + qsizetype(pick(3)));
        if (day.isEmpty() || !syncedAtItsPlace(day.last()) || localLogs().size() >= 8)
            return;
        const Run moved = day.last();
        note(QString("a run ending before %1, which moves a place down:").arg(identityOf(*moved)));
        const Run before = finishRunBefore(*moved);
        if (!before)
            return;
        settle();
        // Its place holds the moved run's copy: it waits, or now and then
        // its upload fails.
        for (int round = 0; round < 3 && deliverAimed(WorkoutNetworkHelper::kListPath); ++round) {
        }
        deliverAimed(WorkoutNetworkHelper::kUploadPath, Delivery::ServerError);
        editMessage(moved);
        settle();
        for (int round = 0; round < 4
                            && (deliverAimed(WorkoutNetworkHelper::kListPath, Delivery::Answer)
                                || deliverAimed(WorkoutNetworkHelper::kUploadPath, Delivery::Answer));
             ++round) {
        }
        if (!moved->uploaded())
            return;
        if (pick(5) != 0)   // else it keeps its id
            movedFromTheLegacyArchive(moved);
        // Its delete: mostly the copy at its place goes, and the other one's
        // delete fails.
        deleteLog(moved);
        settle();
        for (int round = 0; round < 3 && deliverAimed(WorkoutNetworkHelper::kListPath, Delivery::Answer); ++round) {
        }
        deliverAimed(kDeletePath, Delivery::Answer);
        deliverAimed(kDeletePath, pick(4) != 0 ? Delivery::ServerError : Delivery::Answer);
        if (pick(4) != 0 && !before->isDeleted() && before->managedObjectContext()) {
            deleteLog(before);
            settle();
        }
    }
