#include "app/services/sync/WorkoutSyncPlanner.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace WorkoutSyncPlanner {

namespace {

// A device run the list may hold a copy of: the account's own runs, nobody's,
// and the runs whose delete waits.
struct Candidate
{
    const DeviceRun *run = nullptr;
    bool deleted = false;
    // Nobody's run that went up once: it belongs to the account whose list
    // shows it, and goes to no other.
    bool nobodysSynced = false;
};

// Equal for a run and its copy: workout, length and end second, or the date
// text for a run without a readable date.
QString contentKey(qint32 workout, qint64 length, const std::optional<qint64> &second, const QString &dateText)
{
    return second ? QStringLiteral("d|%1|%2|%3").arg(workout).arg(length).arg(*second)
                  : QStringLiteral("u|%1|%2|").arg(workout).arg(length) + dateText;
}

QString contentKeyOf(const ListedRun &listed)
{
    return contentKey(listed.workoutIndex, listed.elapsedSeconds, listed.endSecond, listed.dateText);
}

QString contentKeyOf(const DeviceRun &run)
{
    return contentKey(run.workoutIndex, run.elapsedSeconds,
                      run.dateReadable ? std::optional<qint64>(run.endSecond) : std::nullopt, run.dateText);
}

bool isCopy(const ListedRun &listed, const DeviceRun &run)
{
    if (listed.workoutIndex != run.workoutIndex || listed.elapsedSeconds != run.elapsedSeconds)
        return false;
    if (run.dateReadable)
        return listed.endSecond && *listed.endSecond == run.endSecond;
    // Runs imported before their date text was kept are known by id alone.
    return !listed.endSecond && (run.dateText.isEmpty() || run.dateText == listed.dateText);
}

Step stepFor(Step::Kind kind, const QString &runKey, const std::optional<ListedRun> &listed = std::nullopt)
{
    Step step;
    step.kind = kind;
    step.runKey = runKey;
    step.listed = listed;
    if (listed)
        step.place = listed->place;
    return step;
}

// A second for a run without a readable date, listed at `position` of its
// workout's runs ordered by place, between the nearest listed runs before
// and after it whose dates read and differ; none when it sits there already
// or nothing fits. `taken` holds the seconds other device runs of the
// workout end in.
std::optional<qint64> endBetweenNeighbours(const QList<const ListedRun *> &byPlace, qsizetype position, qint64 end,
                                           const QSet<qint64> &taken)
{
    std::optional<std::pair<qsizetype, qint64>> low;
    std::optional<std::pair<qsizetype, qint64>> high;
    for (qsizetype before = position - 1; before >= 0 && !low; --before) {
        if (byPlace.at(before)->endSecond)
            low = std::pair{before, *byPlace.at(before)->endSecond};
    }
    for (qsizetype after = position + 1; after < byPlace.size() && !high; ++after) {
        const auto second = byPlace.at(after)->endSecond;
        if (second && (!low || *second > low->second))
            high = std::pair{after, *second};
    }
    const auto inside = [&](qint64 second) {
        return (!low || second > low->second) && (!high || second < high->second);
    };
    if ((!low && !high) || inside(end))
        return std::nullopt;
    qint64 target = 0;
    if (low && high)
        target = low->second + (high->second - low->second) / 2;
    else if (low)
        target = low->second + (position - low->first);
    else
        target = high->second - (high->first - position);
    // Not in another run's second: two runs of one workout ending together
    // are told apart by their lengths only.
    for (qint64 step = 0; step <= taken.size(); ++step) {
        for (const qint64 candidate : {target + step, target - step}) {
            if (inside(candidate) && !taken.contains(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

bool sameListedRun(const ListedRun &a, const ListedRun &b)
{
    return a.guid == b.guid && a.dateText == b.dateText && a.elapsedSeconds == b.elapsedSeconds;
}

Plan plan(const QString &account, const QList<DeviceRun> &runs, const QList<ListedRun> &listed,
          const Waiting &waiting)
{
    QList<Candidate> candidates;
    for (const DeviceRun &run : runs) {
        if (run.account == account)
            candidates.append({&run, false, false});
        else if (run.account.isEmpty())
            candidates.append({&run, false, run.uploaded || !run.serverId.isEmpty()});
    }
    for (const DeviceRun &run : waiting.deletes)
        candidates.append({&run, true, false});

    QHash<QString, qsizetype> byId;
    QHash<QString, QList<qsizetype>> byContent;
    for (qsizetype c = 0; c < candidates.size(); ++c) {
        const DeviceRun &run = *candidates.at(c).run;
        if (!run.serverId.isEmpty() && !byId.contains(run.serverId))
            byId.insert(run.serverId, c);
        byContent[contentKeyOf(run)].append(c);
    }

    // Listed run -> its device run, and back.
    QList<qsizetype> copyOf(candidates.size(), -1);
    QList<qsizetype> ownerOf(listed.size(), -1);
    const auto link = [&](qsizetype l, qsizetype c) {
        ownerOf[l] = c;
        copyOf[c] = l;
    };
    // By the kept id first, then by content: the kept runs before the
    // deleted ones, so that a deleted twin takes only a copy no kept run
    // claims.
    for (qsizetype l = 0; l < listed.size(); ++l) {
        const auto found = byId.constFind(listed.at(l).guid);
        if (found != byId.cend() && copyOf.at(*found) < 0 && isCopy(listed.at(l), *candidates.at(*found).run))
            link(l, *found);
    }
    for (const bool deleted : {false, true}) {
        for (qsizetype l = 0; l < listed.size(); ++l) {
            if (ownerOf.at(l) >= 0)
                continue;
            for (const qsizetype c : byContent.value(contentKeyOf(listed.at(l)))) {
                if (candidates.at(c).deleted == deleted && copyOf.at(c) < 0 && isCopy(listed.at(l), *candidates.at(c).run)) {
                    link(l, c);
                    break;
                }
            }
        }
    }

    QList<Step> keep, replace, deletes, imports, routes, uploads, holds;
    QList<ListedRun> importable;
    QHash<qint32, qint64> lastPlace;   // workout -> highest listed place
    for (qsizetype l = 0; l < listed.size(); ++l) {
        const ListedRun &run = listed.at(l);
        lastPlace[run.workoutIndex] = std::max(lastPlace.value(run.workoutIndex), run.place);
        const qsizetype owner = ownerOf.at(l);
        if (owner >= 0) {
            if (candidates.at(owner).deleted)
                deletes << stepFor(Step::Kind::Delete, candidates.at(owner).run->key, run);
            continue;
        }
        // A second copy of a device run (a pass cut off between its upload
        // to a new place and the delete of the old copy) goes.
        const auto twins = byContent.value(contentKeyOf(run));
        const auto copied = std::find_if(twins.cbegin(), twins.cend(), [&](qsizetype c) {
            return copyOf.at(c) >= 0 && isCopy(run, *candidates.at(c).run);
        });
        if (copied != twins.cend())
            deletes << stepFor(Step::Kind::Delete, candidates.at(*copied).run->key, run);
        else if (run.workoutIndex >= 0)
            importable << run;
    }

    QHash<qint32, QList<const ListedRun *>> workoutsByPlace;
    QHash<qint32, QSet<qint64>> endsOf;
    for (const ListedRun &run : listed)
        workoutsByPlace[run.workoutIndex].append(&run);
    for (auto &places : workoutsByPlace)
        std::sort(places.begin(), places.end(), [](const ListedRun *a, const ListedRun *b) { return a->place < b->place; });
    for (const Candidate &candidate : candidates)
        endsOf[candidate.run->workoutIndex].insert(candidate.run->endSecond);

    for (qsizetype c = 0; c < candidates.size(); ++c) {
        const Candidate &candidate = candidates.at(c);
        const DeviceRun &run = *candidate.run;
        if (candidate.deleted)
            continue;
        const qsizetype l = copyOf.at(c);
        if (l < 0) {
            if (!run.dateReadable) {
                if (!run.uploaded)
                    holds << stepFor(Step::Kind::Hold, run.key);
            } else if (!candidate.nobodysSynced) {
                Step upload = stepFor(Step::Kind::Upload, run.key);
                upload.place = ++lastPlace[run.workoutIndex];
                uploads << upload;
            }
            continue;
        }
        const ListedRun &copy = listed.at(l);
        if (run.serverId != copy.guid || !run.idSeenOnCopy || run.account != account) {
            Step step = stepFor(Step::Kind::KeepId, run.key, copy);
            step.account = account;
            keep << step;
        }
        if (!run.dateReadable) {
            const auto &places = workoutsByPlace.value(run.workoutIndex);
            QSet<qint64> taken = endsOf.value(run.workoutIndex);
            taken.remove(run.endSecond);
            const auto end = endBetweenNeighbours(places, places.indexOf(&copy), run.endSecond, taken);
            if (end) {
                Step step = stepFor(Step::Kind::Replace, run.key, copy);
                step.endSecond = *end;
                replace << step;
            }
        }
        const bool routeMissing = copy.hasRoute && !run.hasRoute;
        if (routeMissing)
            routes << stepFor(Step::Kind::FetchRoute, run.key, copy);
        if (run.uploaded)
            continue;
        if (!run.dateReadable) {
            holds << stepFor(Step::Kind::Hold, run.key, copy);
        } else if (routeMissing) {
            Step hold = stepFor(Step::Kind::Hold, run.key, copy);
            hold.reason = HoldReason::RouteNotDown;
            holds << hold;
        } else {
            uploads << stepFor(Step::Kind::Upload, run.key, copy);
        }
    }

    Plan result;
    result.steps = keep + replace;
    // A delete moves the later places of its workout: what depends on
    // places is planned again on the list after it.
    if (!deletes.isEmpty()) {
        result.steps += deletes;
        return result;
    }
    if (!importable.isEmpty() && !waiting.clearing) {
        if (!waiting.answer) {
            result.toOffer = importable;
            return result;
        }
        // Only the runs the prompt was asked about, as they were then; runs
        // listed since wait for the next pass's prompt.
        for (const ListedRun &run : std::as_const(importable)) {
            const auto &offered = waiting.answer->offered;
            const bool asked = std::any_of(offered.cbegin(), offered.cend(),
                                           [&](const ListedRun &one) { return sameListedRun(one, run); });
            if (waiting.answer->import && asked)
                imports << stepFor(Step::Kind::Import, QString(), run);
        }
    }
    result.steps += imports + routes + uploads + holds;
    return result;
}

} // namespace WorkoutSyncPlanner
