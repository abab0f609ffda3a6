/*
 * Holds the app's settings and workout logs and moves them to and from a keyed archive.
 * loadFromFile reads the bytes, fromArchivedData registers the decoders, and the decoder fills a
 * bare object and then runs upgrade(), which brings older log shapes and route file names forward
 * one version at a time. Route numbers come from one archived counter, shared by the later upgrade
 * steps and by new runs. The process-wide log count sizes a new object and bounds the version 1 to
 * 3 steps, so it has to be set first. Lookups by plan index treat an index outside the array as no
 * log.
 */
#include "app/services/history/UserData.h"

#include "app/services/history/UserRouteData.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppFolders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

// Atomic, so that one thread may set the count while another builds or reads an object.
std::atomic<qint64> s_workoutLogCount{UserData::kDefaultWorkoutLogCount};

// encode() and the decoder share these keys. They are part of the archive format: with a changed
// string, the value in an existing archive is no longer found and reads as 0, NO or none.
const QString kVersionKey = QStringLiteral("version");
const QString kRouteNumKey = QStringLiteral("workoutRouteNum");
const QString kFirstLaunchKey = QStringLiteral("firstLaunch");
const QString kShowRaceEventsKey = QStringLiteral("showRaceEvents");
const QString kShow10kAppKey = QStringLiteral("show10kApp");
const QString kHalfwayAudioCueKey = QStringLiteral("halfwayAudioCue");
const QString kVibrationCueKey = QStringLiteral("vibrationCue");
const QString kShuffleMusicKey = QStringLiteral("shuffleMusic");
const QString kDisableScreenLockKey = QStringLiteral("disableScreenLock");
const QString kUseGPSKey = QStringLiteral("useGPS");
const QString kUseMetersKey = QStringLiteral("useMeters");
const QString kRepeatAudioKey = QStringLiteral("repeatAudio");
const QString kSyncDataKey = QStringLiteral("syncData");
const QString kRegisterRaceKey = QStringLiteral("registerRace");
const QString kTrainerAudioVolumeKey = QStringLiteral("trainerAudioVolume");
const QString kPostCommentKey = QStringLiteral("postComment");
const QString kFacebookIdKey = QStringLiteral("facebookId");
const QString kFacebookUrlKey = QStringLiteral("facebookUrl");
const QString kSkippedTipsKey = QStringLiteral("skippedTips");
const QString kViewedPreReqKey = QStringLiteral("viewedPreReqUserSettingsAlert");
const QString kViewedRingDndKey = QStringLiteral("viewedRingDndPlaneModeEducPanel");
const QString kViewedBuddiesKey = QStringLiteral("viewedBuddies");
const QString kRatedAppKey = QStringLiteral("ratedApp");
const QString kLastSyncDateKey = QStringLiteral("lastSyncDate");
const QString kLastLoginDateKey = QStringLiteral("lastLoginDate");
const QString kPublicAccountKey = QStringLiteral("publicAccount");

QString documentsPath(const QString &name)
{
    return platform::AppFolders::documents() + QLatin1Char('/') + name;
}

// A missing file and a folder both count as empty here, so a true result means there is a route
// worth keeping.
bool isNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Archives before version 1's route file names had no leading zero; a
// non-empty file moves to the two-digit name unless one is there already.
// True when the file now lives under the new name.
bool moveUnpaddedRouteFile(qint64 index)
{
    const QString oldPath = documentsPath(QString::asprintf("route_%lld.dat", static_cast<long long>(index)));
    const QString newPath = documentsPath(UserWorkoutLog::routeFileNameForIndex(index));
    if (oldPath == newPath || !QFileInfo::exists(oldPath) || isNonEmptyFile(newPath))
        return false;
    // An empty file holds no route, so it is dropped instead of moved, and the caller sees that
    // nothing lives under the new name.
    if (!isNonEmptyFile(oldPath)) {
        QFile::remove(oldPath);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so an empty one under the new name has to
    // go first.
    QFile::remove(newPath);
    return QFile::rename(oldPath, newPath);
}

} // namespace

UserData::UserData()
{
    reset();
    LogArray logs;
    // Index and route number are both i, so slot 0 starts with route number 0, which
    // newUserWorkoutLogWithIndex takes as having none. The counter starts at 100, which keeps the
    // numbers it hands out, from 101 on, clear of the 0 to 27 used here with the default count.
    for (qint64 i = 0; i < workoutLogCount(); ++i)
        logs.append(WorkoutDay{std::make_shared<UserWorkoutLog>(UserWorkoutLog::NotStarted, i, i)});
    m_workoutLog = std::move(logs);
}

// A decoded object starts from nothing: what the archive lacks reads as 0,
// NO or none.
UserData::UserData(Decoding)
    : version(0), workoutRouteNum(0), firstLaunch(false), halfwayAudioCue(false), shuffleMusic(false),
      useGPS(false), trainerAudioVolume(0), publicAccount(false), m_readFromArchive(true)
{
}

// Affects objects built or upgraded afterwards; an existing object keeps the slots it has.
void UserData::setWorkoutLogCount(qint64 count)
{
    s_workoutLogCount = count;
}

qint64 UserData::workoutLogCount()
{
    return s_workoutLogCount;
}

QStringList UserData::archiveClassNames() const
{
    return {kClassName, QStringLiteral("NSObject")};
}

void UserData::reset()
{
    firstLaunch = true;
    showRaceEvents = false;
    show10kApp = false;
    halfwayAudioCue = true;
    vibrationCue = false;
    shuffleMusic = true;
    disableScreenLock = false;
    useGPS = true;
    useMeters = false;
    repeatAudio = false;
    syncData = false;
    registerRace = false;
    trainerAudioVolume = 1.0f;
    postComment = false;
    // clear() leaves a null string, not just an empty one, and encode() writes a null string as no
    // object.
    facebookId.clear();
    facebookUrl.clear();
    skippedTips = false;
    viewedPreReqUserSettingsAlert = false;
    viewedRingDndPlaneModeEducPanel = false;
    viewedBuddies = false;
    ratedApp = false;
    lastSyncDate = QDateTime();
    publicAccount = true;
}

void UserData::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeInt(version, kVersionKey);
    archiver.encodeInt(workoutRouteNum, kRouteNumKey);
    archiver.encodeBool(firstLaunch, kFirstLaunchKey);
    archiver.encodeBool(showRaceEvents, kShowRaceEventsKey);
    archiver.encodeBool(show10kApp, kShow10kAppKey);
    archiver.encodeBool(halfwayAudioCue, kHalfwayAudioCueKey);
    archiver.encodeBool(vibrationCue, kVibrationCueKey);
    archiver.encodeBool(shuffleMusic, kShuffleMusicKey);
    archiver.encodeBool(disableScreenLock, kDisableScreenLockKey);
    archiver.encodeBool(useGPS, kUseGPSKey);
    archiver.encodeBool(useMeters, kUseMetersKey);
    archiver.encodeBool(repeatAudio, kRepeatAudioKey);
    archiver.encodeBool(syncData, kSyncDataKey);
    archiver.encodeBool(registerRace, kRegisterRaceKey);
    archiver.encodeFloat(trainerAudioVolume, kTrainerAudioVolumeKey);
    archiver.encodeBool(postComment, kPostCommentKey);
    // Only a null string is written as no object; an empty string that is not null is still
    // written as a string. The dates below follow the same idea, with an invalid date as none.
    archiver.encodeObject(facebookId.isNull() ? QVariant() : QVariant(facebookId), kFacebookIdKey);
    archiver.encodeObject(facebookUrl.isNull() ? QVariant() : QVariant(facebookUrl), kFacebookUrlKey);
    // Without a log array the key is left out altogether, so reading the archive back gives
    // nullopt again and not an empty array.
    if (m_workoutLog) {
        // From version 4 each slot is the array of the plan day's runs.
        QVariantList slotList;
        for (const WorkoutDay &day : *m_workoutLog) {
            QVariantList runs;
            for (const LogPtr &log : day) {
                if (log)
                    runs.append(QVariant::fromValue(platform::ArchivableObjectPtr(log)));
            }
            // Below version 4 a slot is the bare log, so just the first run is written. A slot
            // without runs has no log to stand for it and becomes an empty array in either form,
            // which keeps the later slots at their index.
            if (version >= 4 || runs.isEmpty())
                slotList.append(QVariant(runs));
            else
                slotList.append(runs.first());
        }
        archiver.encodeObject(QVariant(slotList), kLogArrayKey);
    }
    archiver.encodeBool(skippedTips, kSkippedTipsKey);
    archiver.encodeBool(viewedPreReqUserSettingsAlert, kViewedPreReqKey);
    archiver.encodeBool(viewedRingDndPlaneModeEducPanel, kViewedRingDndKey);
    archiver.encodeBool(viewedBuddies, kViewedBuddiesKey);
    archiver.encodeBool(ratedApp, kRatedAppKey);
    archiver.encodeObject(lastSyncDate.isValid() ? QVariant(lastSyncDate) : QVariant(), kLastSyncDateKey);
    archiver.encodeObject(lastLoginDate.isValid() ? QVariant(lastLoginDate) : QVariant(), kLastLoginDateKey);
    archiver.encodeBool(publicAccount, kPublicAccountKey);
}

// The log decoder is registered along with this one because the log array is decoded from inside
// the function below.
void UserData::registerWith(platform::KeyedUnarchiver &coder)
{
    UserWorkoutLog::registerWith(coder);
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        // Uses new because the decoding constructor is private and make_shared could not reach it.
        // That constructor is also what sets m_readFromArchive.
        std::shared_ptr<UserData> data(new UserData(Decoding{}));
        data->version = in.decodeInt64(kVersionKey);
        data->workoutRouteNum = in.decodeInt64(kRouteNumKey);
        data->firstLaunch = in.decodeBool(kFirstLaunchKey);
        data->showRaceEvents = in.decodeBool(kShowRaceEventsKey);
        data->show10kApp = in.decodeBool(kShow10kAppKey);
        data->halfwayAudioCue = in.decodeBool(kHalfwayAudioCueKey);
        data->vibrationCue = in.decodeBool(kVibrationCueKey);
        data->shuffleMusic = in.decodeBool(kShuffleMusicKey);
        data->disableScreenLock = in.decodeBool(kDisableScreenLockKey);
        data->useGPS = in.decodeBool(kUseGPSKey);
        data->useMeters = in.decodeBool(kUseMetersKey);
        data->repeatAudio = in.decodeBool(kRepeatAudioKey);
        data->syncData = in.decodeBool(kSyncDataKey);
        data->registerRace = in.decodeBool(kRegisterRaceKey);
        data->trainerAudioVolume = in.decodeFloat(kTrainerAudioVolumeKey);
        data->postComment = in.decodeBool(kPostCommentKey);
        data->facebookId = in.decodeString(kFacebookIdKey);
        data->facebookUrl = in.decodeString(kFacebookUrlKey);

        // Only arrays and logs are named as acceptable for this key.
        const QVariant slotList = in.decodeObjectOfClasses({platform::ArchiveFormat::kArray, UserWorkoutLog::kClassName},
                                                        kLogArrayKey);
        // When the key is missing or holds something else, m_workoutLog stays nullopt and the
        // upgrade steps have no slots to work on.
        if (slotList.typeId() == QMetaType::QVariantList) {
            LogArray logs;
            for (const QVariant &slot : slotList.toList()) {
                WorkoutDay day;
                // A bare log from an older archive is wrapped in a list of one, so both slot
                // shapes go through the same loop.
                const QVariantList runs = slot.typeId() == QMetaType::QVariantList ? slot.toList() : QVariantList{slot};
                for (const QVariant &run : runs) {
                    // An entry that is not a log is dropped, but its slot is still appended, if
                    // need be empty. The position in the array is the plan index, so leaving a
                    // slot out would shift each later workout.
                    if (auto log = std::dynamic_pointer_cast<UserWorkoutLog>(run.value<platform::ArchivableObjectPtr>()))
                        day.append(log);
                }
                logs.append(day);
            }
            data->m_workoutLog = std::move(logs);
        }

        data->skippedTips = in.decodeBool(kSkippedTipsKey);
        data->viewedPreReqUserSettingsAlert = in.decodeBool(kViewedPreReqKey);
        data->viewedRingDndPlaneModeEducPanel = in.decodeBool(kViewedRingDndKey);
        data->viewedBuddies = in.decodeBool(kViewedBuddiesKey);
        data->ratedApp = in.decodeBool(kRatedAppKey);
        data->lastSyncDate = in.decodeDate(kLastSyncDateKey).value_or(QDateTime());
        data->lastLoginDate = in.decodeDate(kLastLoginDateKey).value_or(QDateTime());
        data->publicAccount = in.decodeBool(kPublicAccountKey);
        // Has to come after the version, the route counter and the logs are read, since the steps
        // use all three and change them.
        data->upgrade();
        return data;
    });
}

// encodeObject takes a shared pointer, but this object may be owned elsewhere or live on the
// stack. The pointer made here therefore has an empty deleter and does not destroy the object when
// it goes away. The cast is needed for the pointer type; encode() itself is const.
std::optional<QByteArray> UserData::archivedData() const
{
    platform::KeyedArchiver archiver;
    // The archiver holds the object only while it encodes.
    const platform::ArchivableObjectPtr self(const_cast<UserData *>(this), [](platform::ArchivableObject *) {});
    archiver.encodeObject(self, kRootKey);
    return archiver.finishEncoding();
}

std::shared_ptr<UserData> UserData::fromArchivedData(const QByteArray &bytes)
{
    platform::KeyedUnarchiver coder(bytes);
    if (!coder.isValid())
        return nullptr;
    // Must precede the decoding, which calls the registered functions. The upgrade, with its file
    // renames, thus runs inside the next call.
    registerWith(coder);
    return coder.decodeObjectOfClass<UserData>(kClassName, kRootKey);
}

std::shared_ptr<UserData> UserData::loadFromFile(const QString &path)
{
    QFile file(path);
    std::shared_ptr<UserData> data;
    // Reads one byte more than the limit, so that an oversized file still shows as oversized
    // instead of being cut to a length that fits.
    if (file.open(QIODevice::ReadOnly))
        data = fromArchivedData(file.read(platform::ArchiveLimits{}.maxBytes + 1));
    return data ? data : std::make_shared<UserData>();
}

QString UserData::archiveFilePath()
{
    return documentsPath(kArchiveFileName);
}

// The counter holds the last number handed out: from 100 the first call returns 101. It is
// archived, so the object has to be written back after a call, or the next launch hands out the
// same number again.
qint64 UserData::getWorkoutRouteNum()
{
    return ++workoutRouteNum;
}

// Uses up a route number on each call, even if the log is dropped later.
UserData::LogPtr UserData::newLog(qint32 state, qint64 index)
{
    return std::make_shared<UserWorkoutLog>(state, index, getWorkoutRouteNum());
}

// ---- upgrade of older archives ----

void UserData::upgrade()
{
    // Versions at or below 0 need no step; starting from 0 keeps a hostile
    // version number from turning into billions of passes.
    version = std::max<qint64>(version, 0);
    // Each pass raises the version by one, so an archive enters at its own version and runs the
    // steps after it: version 3 runs steps 3 and 4 and ends at 5, while version 1 runs the first
    // step twice. A version above 5 skips the loop and stays as it is.
    while (version < kCurrentVersion) {
        switch (version) {
        case 1:
        case 2: upgradeFromVersion1or2(); break;
        case 3: upgradeFromVersion3(); break;
        case 4: upgradeFromVersion4(); break;
        default: break;
        }
        ++version;
    }
}

void UserData::forEachUpgradeSlot(const std::function<void(qsizetype index, WorkoutDay &day)> &step)
{
    if (!m_workoutLog)
        return;
    // One less than the count leaves out the free run: the default 28 gives slots 0 to 26. A
    // shorter archive lowers the bound to its own size, and a count of 0 gives no slots.
    const qint64 planWorkouts = std::max<qint64>(workoutLogCount() - 1, 0);
    const qsizetype slotCount = qsizetype(std::min<qint64>(planWorkouts, m_workoutLog->size()));
    for (qsizetype i = 0; i < slotCount; ++i) {
        WorkoutDay &day = (*m_workoutLog)[i];
        // Steps may call day.first() without a test because empty slots are skipped here. The day
        // is passed by reference so that a step can replace its log in place.
        if (!day.isEmpty())
            step(i, day);
    }
}

void UserData::upgradeFromVersion1or2()
{
    forEachUpgradeSlot([this](qsizetype i, WorkoutDay &day) {
        const LogPtr log = day.first();
        log->workoutIndex = i;
        log->createRouteDataFile();
        // The oldest route files had no leading zero in their index; done
        // before the copy below, which would otherwise hide the log's version.
        if (log->version == 1 && i <= 8 && moveUnpaddedRouteFile(i)) {
            // The log is pointed at the new name only once the file is there. Its version goes
            // from 1 to 2, which still meets the condition for the copy below.
            log->routeData = std::make_shared<UserRouteData>(UserWorkoutLog::routeFileNameForIndex(i));
            ++log->version;
        }
        if (log->version == 1 || log->version == 2) {
            // The copy is a new log with the slot index as route number, and just the fields
            // listed here are carried over. A field added to the log that older archives can hold
            // needs a line here too.
            auto copy = std::make_shared<UserWorkoutLog>(log->state, i, i);
            copy->pace = log->pace;
            copy->distance = log->distance;
            copy->feeling = log->feeling;
            copy->message = log->message;
            copy->workoutIndex = log->workoutIndex;
            copy->movaraWorkoutID = log->movaraWorkoutID;
            copy->time = log->time;
            copy->routeData = log->routeData;
            copy->skippedInterval = log->skippedInterval;
            // Carries the day over as text, unparsed, so a date written under another locale is
            // kept even if it cannot be read now.
            copy->setDateString(log->dateAsString());
            day.first() = copy;
        }
    });
}

// Moves routes from file names made from the slot index to names made from a route number, so that
// a day can later hold several runs with a file each. With the counter at 100 and logs in the
// first two slots, slot 0 gets 101 and slot 1 gets 102.
void UserData::upgradeFromVersion3()
{
    forEachUpgradeSlot([this](qsizetype i, WorkoutDay &day) {
        const LogPtr log = day.first();
        log->workoutIndex = i;
        log->workoutRouteNum = getWorkoutRouteNum();
        const QString newName = UserWorkoutLog::routeFileNameForRouteNum(log->workoutRouteNum);
        const QString oldPath = documentsPath(UserWorkoutLog::routeFileNameForIndex(i));
        const QString newPath = documentsPath(newName);
        if (QFileInfo::exists(oldPath)) {
            if (!isNonEmptyFile(newPath)) {
                if (isNonEmptyFile(oldPath)) {
                    // As in moveUnpaddedRouteFile, an empty file in the way would make the rename
                    // fail. The log's route and version change only after the rename succeeds.
                    QFile::remove(newPath);
                    if (QFile::rename(oldPath, newPath)) {
                        log->routeData = std::make_shared<UserRouteData>(newName);
                        ++log->version;
                    }
                } else {
                    QFile::remove(oldPath);
                }
            }
            // A route already under the new name stays as it is.
        } else {
            // There is no old file to move, so naming the new one is enough; UserRouteData creates
            // it when it is first opened.
            log->routeData = std::make_shared<UserRouteData>(newName);
            ++log->version;
        }
        // Leaves exactly one run in the slot, the starting point for the array form that begins
        // with version 4.
        day = WorkoutDay{log};
    });
}

// Adds the free run's slot at the end of the array. After the 27 plan slots 0 to 26 it lands on
// position 27, which is kFreeRunIndex.
void UserData::upgradeFromVersion4()
{
    if (m_workoutLog)
        m_workoutLog->append(WorkoutDay{newLog(UserWorkoutLog::NotStarted, kFreeRunIndex)});
}

// ---- queries on the archive's logs ----

qint64 UserData::getIndexOfFirstWorkoutNotStarted() const
{
    if (!m_workoutLog || m_workoutLog->isEmpty())
        return -1;
    // The loop finds the last completed slot, not the first gap: with slots 0, 1 and 4 completed
    // the result is 5, although 2 and 3 are open. With none completed, last stays -1 and the
    // result is slot 0.
    qint64 last = -1;
    for (qsizetype i = 0; i < m_workoutLog->size(); ++i) {
        const WorkoutDay &day = m_workoutLog->at(i);
        if (!day.isEmpty() && day.last()->isCompleted())
            last = i;
    }
    if (last > kLastPlanIndex)
        return kLastPlanIndex;
    return last + 1 < m_workoutLog->size() ? last + 1 : last;
}

// Returns a copy of the list, so adding to it does not change this object, but the logs in it are
// shared. nullopt means an index outside the array, while an existing slot without runs gives an
// empty list; other methods use this as their bounds check.
std::optional<UserData::WorkoutDay> UserData::workoutDayArrayWithIndex(qint64 index) const
{
    if (!m_workoutLog || index < 0 || index >= m_workoutLog->size())
        return std::nullopt;
    return m_workoutLog->at(index);
}

UserData::LogPtr UserData::userWorkoutLogWithIndex(qint64 index) const
{
    const auto day = workoutDayArrayWithIndex(index);
    return day && !day->isEmpty() ? day->last() : nullptr;
}

UserData::LogPtr UserData::lastCompletedUserWorkoutLogWithIndex(qint64 index) const
{
    const auto day = workoutDayArrayWithIndex(index);
    if (!day)
        return nullptr;
    // Searches from the newest run back, so a completed run is found even when a newer, unfinished
    // one follows it. The queries use logs without a null test, so a slot must not contain null
    // pointers.
    for (auto it = day->crbegin(); it != day->crend(); ++it) {
        if ((*it)->isCompleted())
            return *it;
    }
    return nullptr;
}

UserData::LogPtr UserData::newUserWorkoutLogWithIndex(qint64 index)
{
    if (!workoutDayArrayWithIndex(index))
        return nullptr;
    // A reference into the stored array is needed here, as workoutDayArrayWithIndex returns a copy
    // and a run added to that would be lost.
    WorkoutDay &day = (*m_workoutLog)[index];
    if (day.isEmpty() || day.last()->isCompleted()) {
        day.append(newLog(UserWorkoutLog::NotStarted, index));
    } else if (day.last()->workoutRouteNum == 0) {
        // In a new object this replaces slot 0's log on the first call, giving it number 101. The
        // next call finds that number and returns the same log until it is completed.
        day.last() = newLog(UserWorkoutLog::NotStarted, index);
    }
    return day.last();
}

// An index outside the array is ignored; the array does not grow.
void UserData::replaceWorkoutDaysAtIndexes(qint64 index, const WorkoutDay &days)
{
    if (!workoutDayArrayWithIndex(index))
        return;
    (*m_workoutLog)[index] = days.isEmpty() ? WorkoutDay{newLog(UserWorkoutLog::NotStarted, index)} : days;
}

qint64 UserData::getCompleteWorkoutCount() const
{
    if (!m_workoutLog)
        return 0;
    qint64 count = 0;
    // Leaves out the last slot, where the free run sits. The first run decides, so a day that was
    // repeated counts once, and a newer unfinished run does not take the day out of the count.
    for (qsizetype i = 0; i + 1 < m_workoutLog->size(); ++i) {
        const WorkoutDay &day = m_workoutLog->at(i);
        if (!day.isEmpty() && day.first()->isCompleted())
            ++count;
    }
    return count;
}

qint64 UserData::indexForMaxWorkoutCompleteDistance() const
{
    qint64 best = 0;
    // Starts below 0 so that a completed run of distance 0 can still win. On a tie the earlier
    // slot stays. The result 0 can mean slot 0 or that no run is completed.
    float most = -1;
    for (qsizetype i = 0; m_workoutLog && i < m_workoutLog->size(); ++i) {
        for (const LogPtr &log : m_workoutLog->at(i)) {
            if (log->isCompleted() && log->distance > most) {
                most = log->distance;
                best = i;
            }
        }
    }
    return best;
}

qint64 UserData::indexForMaxWorkoutCompletePace() const
{
    qint64 best = 0;
    // A smaller pace is faster, and a pace of 0 or less is skipped since it would beat every real
    // one. A pace of 100000 or more is not considered, and 0 is also the result when no run
    // qualifies.
    float fastest = 100000;
    for (qsizetype i = 0; m_workoutLog && i < m_workoutLog->size(); ++i) {
        for (const LogPtr &log : m_workoutLog->at(i)) {
            if (log->isCompleted() && log->pace > 0 && log->pace < fastest) {
                fastest = log->pace;
                best = i;
            }
        }
    }
    return best;
}

qint64 UserData::indexForMostRecentWorkout() const
{
    const QDateTime oldest = platform::Clock::current().currentDateTime().addDays(-364);
    qint64 best = -1;
    QDateTime latest;
    // Looks at slots 0 to 26 at most, so free runs do not count.
    const qsizetype slotList = m_workoutLog ? std::min<qsizetype>(m_workoutLog->size(), kLastPlanIndex + 1) : 0;
    for (qsizetype i = 0; i < slotList; ++i) {
        for (const LogPtr &log : m_workoutLog->at(i)) {
            const auto date = log->isCompleted() ? log->dateFromString() : std::nullopt;
            if (!date || *date < oldest)
                continue;
            // The stored dates carry no time of day, so runs of one day compare as equal. With >=
            // the later slot wins: if slots 3 and 4 were both run today, the result is 4.
            if (!latest.isValid() || *date >= latest) {
                latest = *date;
                best = i;
            }
        }
    }
    return best;
}
