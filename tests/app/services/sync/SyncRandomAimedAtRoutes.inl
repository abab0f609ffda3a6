// The randomized sync test's aimed family 2: routes.
// Member functions of SyncRandomTest, included inside its class body
// (SyncRandomTest.cpp) so that the family reads as one file.

    // Routes that do not come down or cannot go up. Another device uploads
    // runs with routes; passes list them, the prompt imports them, and
    // their route downloads fail (the next passes fetch each again, by its
    // id, or by its place for a run taken as moved from the legacy archive,
    // which then loses its id). While a run lacks its route it is edited,
    // or a run ending before it is finished: neither may go up over the
    // server's route, and what waits is named to the user. Now and then the
    // route file of a pending run cannot be written (a folder in its way)
    // while its upload is composed: the upload fails, the run stays pending.
    // Aimed sequences drive a run's import (its route download failing),
    // the screens' send of its edit, and a whole pass, each to its end with
    // nothing else under way: the edit's list and upload are answered
    // before any pass fetches the route again.
    // Now and then another device's run has a route the server lists but
    // never serves (404, or no bytes, every time), and another device moves
    // a run a place (its upload of an earlier run, its delete of one) while
    // the run's route comes down.
    // The family's own checks: every run keeps the route it was first seen
    // with, unless it left every server while the device lacked its route
    // (another device's delete, or the user's, which may have landed); and
    // a pass driven to its end while a pending run lacks the route its
    // server copy has told the user, in its "Sync problem" alert, that runs
    // are held back.
    // Two checks of routes run for every seed (checkRoutesAreTheirRuns,
    // checkNothingWaitsForARouteNeverServed): every route a run carries, on
    // the device or in a listed copy on either server, is its own; and at
    // convergence no run waits for its upload on a workout whose server
    // lists a run with a route it never serves.
    // Each run's route starts at a latitude of its own (by its workout and
    // end), so that a run given another run's route shows.
    static double routeLatitudeOf(const QString &identity)
    {
        const qint64 end = endOfIdentity(identity);
        // A run ending in another's second starts half a step of the others apart.
        return 10.0 + double(indexOfIdentity(identity) % 40) + double(end % 100000) / 100000.0
               + (isTwin(identity) ? 0.000005 : 0.0);
    }
    std::shared_ptr<WorkoutLogRecord> withItsOwnRoute(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        if (const auto points = routePointsOf(*log); points > 0)
            log->saveRouteFromGpsEntity(routeJson(int(points), routeLatitudeOf(identityOf(*log))));
        return log;
    }
    // The server goes on listing the run of `guid` with its route, but
    // answers every download of it with a 404, or with no bytes.
    void serveNoRouteOf(const QString &user, const QString &guid)
    {
        const int status = pick(2) ? 404 : 200;
        workouts.serveNoRoute(user, guid, status);
        note(QString("  the server never serves the route of %1 (%2)").arg(guid, status == 404 ? "404" : "no bytes"));
    }
    // The first latitude of a route: on the device, and in a container as
    // the server keeps it (a 32-byte header, then 32-byte records, the
    // latitude first); none for a route without points.
    static std::optional<double> firstLatitudeOf(const WorkoutLogRecord &log)
    {
        const auto json = log.EntityByGpsRoute();
        const auto points = json ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()) : QList<GpsRoutePoint>();
        return points.isEmpty() ? std::nullopt : std::optional<double>(points.first().latitude);
    }
    static std::optional<double> firstLatitudeIn(const QByteArray &container)
    {
        if (container.size() < 48 + 32)
            return std::nullopt;
        return qFromLittleEndian<double>(container.constData() + 32);
    }
    // Every route a run carries, on the device or in a listed copy on
    // either server, is its own.
    void checkRoutesAreTheirRuns(const QString &when)
    {
        const auto check = [&](const QString &identity, std::optional<double> latitude, const QString &where) {
            if (latitude && std::abs(*latitude - routeLatitudeOf(identity)) > 1e-6)
                problems << when + ": " + where + " of " + identity + " carries another run's route (from latitude "
                                + QString::number(*latitude, 'f', 5) + ")";
        };
        for (const auto &log : localLogs())
            check(identityOf(*log), firstLatitudeOf(*log), "the device's run");
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            const QString user = serverUserOf(runner);
            for (const QVariant &item : workouts.logsOf(user)) {
                const QVariantMap listed = item.toMap();
                check(identityOfServerLog(listed), firstLatitudeIn(workouts.routeOf(user, listed.value("guid").toString())),
                      "the copy " + listed.value("guid").toString() + " on the server of " + runner);
            }
        }
    }
    // At convergence (every request answered, every prompt "OK") no run
    // waits for its upload on a workout whose server lists a run with a
    // route it never serves: the device was told that run has none, and
    // nothing else is left to wait for.
    void checkNothingWaitsForARouteNeverServed()
    {
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            const QString user = serverUserOf(runner);
            QMap<qint32, QString> neverServed;   // plan index -> a run of it
            for (const QVariant &item : workouts.logsOf(user)) {
                const QVariantMap listed = item.toMap();
                if (listed.value("hasGpsData").toString() == "1" && workouts.routeOf(user, listed.value("guid").toString()).isEmpty())
                    neverServed.insert(WorkoutWireFormat::workoutIndexForName(plan(), listed.value("workoutName").toString()),
                                       identityOfServerLog(listed));
            }
            for (const auto &log : localLogs()) {
                if (log->workoutStatus() == 2 && !log->uploaded() && WorkoutLogAccounts::accountOf(*log) == runner
                    && neverServed.contains(log->workoutIndex()))
                    problems << identityOf(*log) + " still waits for its upload, while the server of " + runner
                                    + " never serves the route of " + neverServed.value(log->workoutIndex());
            }
        }
    }
    int routesAccount = -1;
    QMap<QString, qsizetype> routeSeenWith;   // identity -> points
    QSet<QString> routeMayBeLost;
    void routesForThisSeed()
    {
        if (std::exchange(routesAccount, account.load()) == account.load())
            return;
        routeSeenWith.clear();
        routeMayBeLost.clear();
    }
    static qsizetype routePointsOf(const WorkoutLogRecord &log)
    {
        const auto json = log.EntityByGpsRoute();
        return json && !json->isEmpty() ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()).size() : 0;
    }
    // The route points of each run on the servers of both runners.
    QMap<QString, qsizetype> serverRoutes() const
    {
        QMap<QString, qsizetype> points;
        for (const QString &runner : {kFirstRunner, kSecondRunner}) {
            const QString user = serverUserOf(runner);
            for (const QVariant &item : workouts.logsOf(user)) {
                const QByteArray route = workouts.routeOf(user, item.toMap().value("guid").toString());
                const QString identity = identityOfServerLog(item.toMap());
                points[identity] = std::max(points.value(identity), route.isEmpty() ? qsizetype(0) : (route.size() - 48) / 32);
            }
        }
        return points;
    }
    // After each step: the route each run was first seen with, and the runs
    // whose route left every server while the device lacked it.
    void watchRoutes()
    {
        routesForThisSeed();
        const auto servers = serverRoutes();
        QMap<QString, qsizetype> device;
        for (const auto &log : localLogs())
            device[identityOf(*log)] = std::max(device.value(identityOf(*log)), routePointsOf(*log));
        for (const QMap<QString, qsizetype> &points : {device, servers}) {
            for (auto it = points.cbegin(); it != points.cend(); ++it) {
                if (it.value() > 0 && !routeSeenWith.contains(it.key()))
                    routeSeenWith.insert(it.key(), it.value());
            }
        }
        for (auto it = routeSeenWith.cbegin(); it != routeSeenWith.cend(); ++it) {
            if (!servers.contains(it.key()) && device.value(it.key()) == 0)
                routeMayBeLost << it.key();
        }
    }
    // At convergence every run, on the device and on the servers, has the
    // route it was first seen with.
    void checkRoutesKept()
    {
        routesForThisSeed();
        const auto servers = serverRoutes();
        const auto compare = [&](const QString &identity, qsizetype points, const QString &where) {
            const qsizetype seen = routeSeenWith.value(identity);
            // A delete of the user out when the app was killed (at the
            // end, too) may have taken the copy while the device lacked it.
            const bool deleteOut = mayBeDeleted(kFirstRunner, identity) || mayBeDeleted(kSecondRunner, identity);
            if (seen > 0 && points != seen && !routeMayBeLost.contains(identity) && !deleteOut)
                problems << identity + " was seen with a route of " + QString::number(seen) + " points, but "
                                + where + " has one of " + QString::number(points);
        };
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2)
                compare(identityOf(*log), routePointsOf(*log), "the device");
        }
        for (auto it = servers.cbegin(); it != servers.cend(); ++it)
            compare(it.key(), it.value(), "its server copy");
    }

    bool workoutRequestOut() const
    {
        const auto waiting = gate.waiting();
        return std::any_of(waiting.cbegin(), waiting.cend(), [](const RequestGate::Waiting &w) { return w.key.startsWith("/fitness/"); });
    }
    // Another device of the account signed in uploads a new run with a
    // route (ending after every run, or before some); as otherDevice(), only
    // while this one has no workout request out and no pass or upload.
    bool otherDeviceUploadsARoute()
    {
        if (SyncWorkoutHelper::syncInProgress() || !WorkoutUploadsInFlight::shared().isEmpty() || workoutRequestOut())
            return false;
        const QString runner = signedInAs;
        const QString user = serverUserOf(runner);
        const QVariantList listed = workouts.logsOf(user);
        if (listed.size() >= 8)
            return false;
        const qint32 index = QList<qint32>{0, 1, 2}.at(qsizetype(pick(3)));
        const double end = endOffsetOf(index, pick(3) == 0);
        if (std::isnan(end))
            return false;
        WorkoutLogRecord run;
        run.setWorkoutIndex(index);
        run.setWorkoutStartTime(1'700'000'000.0 - 4000 + end);
        run.setWorkoutStatus(2);
        run.setWorkoutEndTime(1'700'000'000.0 - 2000 + end);
        run.setWorkoutTime(1800 + qint32(std::abs(end)) % 1000);
        run.setDistance(1.0f + float(pick(50)) / 10.0f);
        run.setPace(900.0f);
        run.setCalories(250.0f);
        run.setVisibility("PUBLIC");
        const QString identity = identityOf(run);
        qint64 place = 1;
        for (const QVariant &item : listed) {
            const QString other = identityOfServerLog(item.toMap());
            if (indexOfIdentity(other) == index && endOfIdentity(other) < WorkoutWireFormat::endSecond(run.workoutEndTime()))
                ++place;
        }
        const QVariantMap fields = WorkoutWireFormat::uploadFields(run, place, nameOf(index));
        QVariantMap form;
        for (const char *field : {"workoutName", "elapsedTime", "distance", "walkDistance", "jogDistance", "averagePace",
                                  "averageWalkPace", "averageJogPace", "feeling", "calories", "visibility"})
            form.insert(field, fields.value(field).toString());
        form.insert("iteration", QString::number(place));
        form.insert("completionDate", WorkoutEndpoints::listDateFromUploadDate(fields.value("completionDate").toString()));
        const int points = 2 + int(pick(4));
        const QString guid = workouts.insertLog(user, form, routeContainer(points, routeLatitudeOf(identity)));
        note(QString("another device of %1 uploads %2 (%3 at place %4, %5 route points)")
                 .arg(runner, identity, guid).arg(place).arg(points));
        if (pick(4) == 0)
            serveNoRouteOf(user, guid);
        fates[identity] = Fate::Either;
        ownerOf[identity] = runner;
        accountWhenRemoved[identity] = runner;
        savedVisibility[identity] = run.visibility();
        if (!mayBeDeleted(runner, identity))
            serverOnly << identity;
        return true;
    }
    // One waiting request whose key starts with `path`, delivered.
    bool deliverOne(const QString &path, const QList<Delivery> &menu)
    {
        QList<RequestGate::Waiting> chosen;
        for (const auto &w : gate.waiting()) {
            if (w.key.startsWith(path))
                chosen << w;
        }
        if (chosen.isEmpty())
            return false;
        const auto &request = chosen.at(qsizetype(pick(chosen.size())));
        const Delivery delivery = menu.at(qsizetype(pick(menu.size())));
        note(QString("deliver \"%1\": %2").arg(request.key.left(160), deliveryName(delivery)));
        if (!gate.deliver(request.id, delivery))
            problems << "the service never finished a request";
        return true;
    }
    bool failARouteDownload()
    {
        return deliverOne(WorkoutNetworkHelper::kRoutePath, {Delivery::ServerError, Delivery::Drop, Delivery::Refuse,
                                                              Delivery::LoseAnswer, Delivery::Unauthorized});
    }
    // Completed runs of the signed-in account on the device that lack the
    // route they were seen with, or whose server copy lists a route it
    // never serves.
    QList<std::shared_ptr<WorkoutLogRecord>> runsLackingTheirRoute()
    {
        routesForThisSeed();
        QSet<QString> neverServed;
        const QString user = serverUserOf(signedInAs);
        for (const QVariant &item : workouts.logsOf(user)) {
            const QVariantMap listed = item.toMap();
            if (listed.value("hasGpsData").toString() == "1" && workouts.routeOf(user, listed.value("guid").toString()).isEmpty())
                neverServed << identityOfServerLog(listed);
        }
        QList<std::shared_ptr<WorkoutLogRecord>> lacking;
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2 && WorkoutLogAccounts::accountOf(*log) == signedInAs && routePointsOf(*log) == 0
                && (routeSeenWith.value(identityOf(*log)) > 0 || neverServed.contains(identityOf(*log))))
                lacking << log;
        }
        return lacking;
    }
    std::shared_ptr<WorkoutLogRecord> oneOf(const QList<std::shared_ptr<WorkoutLogRecord>> &logs)
    {
        return logs.isEmpty() ? nullptr : logs.at(qsizetype(pick(logs.size())));
    }
    // A run lacking its route is taken as moved from the legacy archive: it
    // loses its server id (its copy is at its place).
    bool forgetTheIdOfARunLackingItsRoute()
    {
        const auto log = oneOf(runsLackingTheirRoute());
        if (!log || log->workoutGuid().isEmpty() || WorkoutUploadsInFlight::shared().contains(log.get()))
            return false;
        const QString runner = WorkoutLogAccounts::accountOf(*log);
        const QString place = QString::number(WorkoutLogAccounts::completedRunsOf(quint32(log->workoutIndex()), runner).indexOf(log) + 1);
        const QVariantList listed = workouts.logsOf(serverUserOf(runner));
        const bool atItsPlace = std::any_of(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
            const QVariantMap run = item.toMap();
            return run.value("guid").toString() == log->workoutGuid() && run.value("iteration").toString() == place
                   && WorkoutWireFormat::isListedCopyOf(plan(), run, *log);
        });
        if (!atItsPlace)
            return false;
        note(QString("%1, lacking its route, came from the legacy archive (no server id)").arg(identityOf(*log)));
        log->setWorkoutGuid(QString());
        m_logs->saveWorkoutLog(log);
        return true;
    }
    // A run lacking its route is edited (and sent as the screens send it).
    // Now and then, with nothing else under way, what the send asks for is
    // answered at once: its list, then (were it let go) its upload, before
    // any pass fetches the route again.
    bool editARunLackingItsRoute()
    {
        const auto log = oneOf(runsLackingTheirRoute());
        if (!log)
            return false;
        const bool atOnce = pick(2) && quietForAPass();
        const QString field = editAField(log, QString("note %1").arg(steps.size()));
        note(QString("edit the %1 of %2, which lacks its route").arg(field, identityOf(*log)));
        uploadAsTheScreensDo(log);
        if (atOnce) {
            settle();
            note("  what the send asks for is answered at once");
            driveToRest();
        }
        return true;
    }
    // Nothing under way that a driven sequence would meet: no pass, no
    // request out, no prompt, no upload, no delete.
    bool quietForAPass()
    {
        if (!signedIn || !online || SyncWorkoutHelper::syncInProgress() || !gate.waiting().isEmpty()
            || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty() || !WorkoutUploadsInFlight::shared().isEmpty()
            || !deletesOut.isEmpty())
            return false;
        const auto logs = localLogs();
        return std::none_of(logs.cbegin(), logs.cend(),
                            [](const auto &log) { return KovaJournalAPIManager::isDeletingOnServer(log.get()); });
    }
    // What is under way runs to its end first (the network back, the
    // user signed in again); answers whether all is quiet then.
    bool makeQuiet()
    {
        if (!online) {
            note("come back online");
            setOnline(true);
        }
        if (!signedIn) {
            if (inWorkout())
                return false;
            note("sign in");
            signInAgain();
            settle();
        }
        if (!quietForAPass()) {
            note("what is under way runs to its end");
            driveToRest();
        }
        return quietForAPass();
    }
    // Every request the client sends is answered, but route downloads
    // fail, and the import prompt is answered, until nothing waits.
    void driveToRest()
    {
        for (int round = 0; round < 24 && problems.isEmpty(); ++round) {
            if (const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle); !prompts.isEmpty()) {
                const int button = int(pick(3) != 0);
                note(button ? "answer the prompt OK" : "answer the prompt No thanks");
                prompts.first()->dismissWithClickedButtonIndex(button, false);
            } else if (!failARouteDownload() && !deliverOne(QString(), {Delivery::Answer})) {
                return;
            }
            settle();
        }
    }
    // Another device uploads a run with a route; a pass lists it, the
    // prompt imports it, and its route download fails.
    bool importARunWhoseRouteFails()
    {
        const qsizetype before = steps.size();
        if (!makeQuiet() || !otherDeviceUploadsARoute())
            return steps.size() != before;
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        settle();
        driveToRest();
        return true;
    }
    // Pending runs of the account signed in that lack the route their
    // copy on its server has: they wait for it.
    QList<std::shared_ptr<WorkoutLogRecord>> runsWaitingForTheirRoute()
    {
        QSet<QString> withRoute;
        const QString user = serverUserOf(signedInAs);
        for (const QVariant &item : workouts.logsOf(user)) {
            if (!workouts.routeOf(user, item.toMap().value("guid").toString()).isEmpty())
                withRoute << identityOfServerLog(item.toMap());
        }
        QList<std::shared_ptr<WorkoutLogRecord>> waiting;
        for (const auto &log : localLogs()) {
            if (log->workoutStatus() == 2 && !log->uploaded() && WorkoutLogAccounts::belongsTo(*log, signedInAs)
                && routePointsOf(*log) == 0 && withRoute.contains(identityOf(*log)))
                waiting << log;
        }
        return waiting;
    }
    // While a run waits for its route (edited first, and sent as the
    // screens send it, if none does), a pass runs to its end, its route
    // downloads failing. A run still waiting then was held back by the
    // pass, and its "Sync problem" alert said so.
    bool passWhileARunWaitsForItsRoute()
    {
        if (runsWaitingForTheirRoute().isEmpty() && runsLackingTheirRoute().isEmpty())
            return false;
        const qsizetype before = steps.size();
        if (!makeQuiet())
            return steps.size() != before;
        if (runsWaitingForTheirRoute().isEmpty()) {
            const auto log = oneOf(runsLackingTheirRoute());
            if (!log)
                return true;
            const QString field = editAField(log, QString("note %1").arg(steps.size()));
            note(QString("edit the %1 of %2, which lacks its route; what the screens' send asks for is answered")
                     .arg(field, identityOf(*log)));
            uploadAsTheScreensDo(log);
            settle();
            driveToRest();
            if (!quietForAPass())
                return true;
        }
        toldHeld = false;
        note("start a pass; it runs to its end");
        launchSync->synchWorkoutsToServer();
        if (!SyncWorkoutHelper::syncInProgress()) {
            note("  no pass starts");
            return true;
        }
        settle();
        driveToRest();
        if (SyncWorkoutHelper::syncInProgress() || !gate.waiting().isEmpty())
            return true;
        for (const auto &log : runsWaitingForTheirRoute()) {
            if (!toldHeld)
                problems << "after step " + QString::number(steps.size()) + ": " + identityOf(*log)
                                + " waits for its route after a pass, and the user was not told why";
        }
        return true;
    }
    // A run of `index` ending `end` (as makeLog takes it) is finished, with
    // a route or none, and sent as the screens send it.
    std::shared_ptr<WorkoutLogRecord> finishRunEndingAt(qint32 index, double end, int points)
    {
        const QString identity = identityAt(index, end);
        if (endTaken(index, end) || localLogs().size() >= 8 || (!allFaults() && awayFromTheDevice().contains(index)))
            return nullptr;
        auto log = makeLog(index, end, 2, points);
        fates[identity] = Fate::Kept;
        savedVisibility[identity] = sentVisibilityOf(*log);
        ownerOf[identity] = signedIn ? signedInAs : QString();
        note(QString("finish a run of index %1 (%2, %3 route points)").arg(index).arg(identity).arg(points));
        uploadAsTheScreensDo(log);
        return log;
    }
    // The clock set back: a run ends before one lacking its route, and
    // takes its place on the device.
    bool finishARunBeforeOneLackingItsRoute()
    {
        const auto later = oneOf(runsLackingTheirRoute());
        if (!later)
            return false;
        const double end = std::floor(endOffsetOfRun(*later)) - 1 - double(pick(40));
        return finishRunEndingAt(later->workoutIndex(), end, pick(2) ? 2 + int(pick(4)) : 0) != nullptr;
    }
    // The route file of a pending run with a route cannot be written (a
    // folder stands in its way) while its upload is composed: the upload,
    // by a pass or as the screens send it, waits for the lists, routes and
    // the prompt before it, which are answered here. Then the file can be
    // written again.
    bool routeFileInTheWay()
    {
        if (!signedIn || !online || inWorkout())
            return false;
        std::shared_ptr<WorkoutLogRecord> log;
        for (const auto &candidate : localLogs()) {
            if (candidate->workoutStatus() == 2 && !candidate->uploaded() && routePointsOf(*candidate) > 0
                && WorkoutLogAccounts::belongsTo(*candidate, signedInAs)
                && !WorkoutUploadsInFlight::shared().contains(candidate.get()))
                log = candidate;
        }
        if (!log) {
            const qint32 index = QList<qint32>{0, 1, 2}.at(qsizetype(pick(3)));
            log = finishRunEndingAt(index, 100.0 * ++runsMade, 2 + int(pick(4)));
            settle();
            if (!log || log->uploaded() || WorkoutUploadsInFlight::shared().contains(log.get()))
                return true;
        }
        const QString path = WorkoutNetworkHelper::filePathWithWorkoutlog(log);
        QDir().mkpath(path + "/in-the-way");
        note("the route file of " + identityOf(*log) + " cannot be written (a folder in its way)");
        if (pick(2)) {
            note("send " + identityOf(*log) + " as the screens do");
            uploadAsTheScreensDo(log);
        } else {
            note("start a pass");
            launchSync->synchWorkoutsToServer();
        }
        settle();
        for (int round = 0; round < 12 && problems.isEmpty(); ++round) {
            if (const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle); !prompts.isEmpty()) {
                note("answer the prompt OK");
                prompts.first()->dismissWithClickedButtonIndex(1, false);
            } else if (!deliverOne(WorkoutNetworkHelper::kListPath, {Delivery::Answer})
                       && !deliverOne(WorkoutNetworkHelper::kRoutePath, {Delivery::Answer})
                       && !deliverOne("/fitness/delete", {Delivery::Answer})) {
                break;
            }
            settle();
        }
        QDir(path).removeRecursively();
        note("the route file of " + identityOf(*log) + " can be written again");
        return true;
    }
    // While a route comes down by its run's place (the pass's fetch of a
    // missing route, or an import's), another device of the account moves
    // the run: it uploads an earlier run of its workout, or deletes a run at
    // or before that place. The answer, delivered then, may be another
    // run's route or none. Once until all is quiet again: a second move
    // could put the run back at its place before the answer is checked,
    // which no list can tell.
    bool movedWhileARouteCameDown = false;
    bool anotherDeviceMovesARunWhileItsRouteComesDown()
    {
        if (movedWhileARouteCameDown || !signedIn || !WorkoutUploadsInFlight::shared().isEmpty() || !deletesOut.isEmpty())
            return false;
        // Nothing out but route downloads and lists: an upload or a delete
        // out would land on the moved places whatever the device does.
        QList<RequestGate::Waiting> routes;
        for (const auto &w : gate.waiting()) {
            if (w.key.startsWith(WorkoutNetworkHelper::kRoutePath)) {
                if (!w.abandoned)
                    routes << w;
            } else if (w.key.startsWith("/fitness/") && !w.key.startsWith(WorkoutNetworkHelper::kListPath)) {
                return false;
            }
        }
        const auto logs = localLogs();
        if (routes.isEmpty()
            || std::any_of(logs.cbegin(), logs.cend(), [](const auto &log) { return KovaJournalAPIManager::isDeletingOnServer(log.get()); }))
            return false;
        const RequestGate::Waiting route = routes.at(qsizetype(pick(routes.size())));
        const QVariantMap asked = platform::Json::parse(route.key.section(' ', 1).toUtf8()).value_or(QVariant()).toMap();
        const qint32 index = WorkoutWireFormat::workoutIndexForName(plan(), asked.value("workoutName").toString());
        const qint64 place = asked.value("iteration").toLongLong();
        const QString user = serverUserOf(signedInAs);
        QList<QVariantMap> upTo;   // the runs of the workout at or before the place
        QVariantMap atThePlace;
        for (const QVariant &item : workouts.logsOf(user)) {
            const QVariantMap listed = item.toMap();
            if (listed.value("workoutName") != asked.value("workoutName") || listed.value("iteration").toLongLong() > place)
                continue;
            upTo << listed;
            if (listed.value("iteration").toLongLong() == place)
                atThePlace = listed;
        }
        if (index < 0 || atThePlace.isEmpty())
            return false;
        movedWhileARouteCameDown = true;
        note(QString("while the route at place %1 of index %2 comes down:").arg(place).arg(index));
        if (pick(2)) {
            otherDeviceDeletes(upTo.at(qsizetype(pick(upTo.size()))));
        } else {
            const qint64 endOfRun = endOfIdentity(identityOfServerLog(atThePlace));
            const double end = double(endOfRun) - kEndOrigin - 1 - double(pick(40));
            if (fates.contains(QString::number(index) + "@" + QString::number(qint64(std::floor(kEndOrigin + end)))))
                return true;
            otherDeviceUploadsRunEnding(index, end, false, true);
        }
        deliverOne(route.key, {Delivery::Answer});
        settle();
        // The answer's check, and what follows, are answered.
        for (int round = 0; round < 8 && problems.isEmpty(); ++round) {
            if (!deliverOne(WorkoutNetworkHelper::kListPath, {Delivery::Answer})
                && !deliverOne(WorkoutNetworkHelper::kRoutePath, {Delivery::Answer}))
                break;
            settle();
        }
        return true;
    }
    // A route comes down and another device moves its run meanwhile: a
    // pass fetches a route an import missed, or an import's route comes
    // down.
    bool aRouteMeetsAnotherDevice()
    {
        if (anotherDeviceMovesARunWhileItsRouteComesDown())
            return true;
        const qsizetype before = steps.size();
        if (!makeQuiet())
            return steps.size() != before;
        movedWhileARouteCameDown = false;
        if (runsWaitingForTheirRoute().isEmpty() && runsLackingTheirRoute().isEmpty()) {
            if (!otherDeviceUploadsARoute())
                return steps.size() != before;
        }
        note("start a pass");
        launchSync->synchWorkoutsToServer();
        settle();
        for (int round = 0; round < 8 && problems.isEmpty(); ++round) {
            if (anotherDeviceMovesARunWhileItsRouteComesDown())
                break;
            if (const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle); !prompts.isEmpty()) {
                note("answer the prompt OK");
                prompts.first()->dismissWithClickedButtonIndex(1, false);
            } else if (!deliverOne(WorkoutNetworkHelper::kListPath, {Delivery::Answer})) {
                break;
            }
            settle();
        }
        return true;
    }
    bool aimedAtRoutes()
    {
        routesForThisSeed();
        if (quietForAPass())
            movedWhileARouteCameDown = false;
        const auto choice = pick(22);
        if (choice < 2)
            return otherDeviceUploadsARoute();
        if (choice < 4) {
            if (SyncWorkoutHelper::syncInProgress() || !signedIn || !online)
                return false;
            note("start a pass");
            launchSync->synchWorkoutsToServer();
            return true;
        }
        if (choice < 6)
            return deliverOne(WorkoutNetworkHelper::kListPath, {Delivery::Answer});
        if (choice < 7) {
            const auto prompts = alertsTitled(SyncWorkoutHelper::kPromptTitle);
            if (prompts.isEmpty())
                return false;
            note("answer the prompt OK");
            prompts.first()->dismissWithClickedButtonIndex(1, false);
            return true;
        }
        if (choice < 10)
            return failARouteDownload();
        if (choice < 11)
            return deliverOne(WorkoutNetworkHelper::kRoutePath, {Delivery::Answer});
        if (choice < 12)
            return forgetTheIdOfARunLackingItsRoute();
        if (choice < 14)
            return editARunLackingItsRoute();
        if (choice < 15)
            return finishARunBeforeOneLackingItsRoute();
        if (choice < 16)
            return routeFileInTheWay();
        if (choice < 17)
            return importARunWhoseRouteFails();
        if (choice < 19)
            return passWhileARunWaitsForItsRoute();
        if (choice < 21)
            return aRouteMeetsAnotherDevice();
        return false;
    }
