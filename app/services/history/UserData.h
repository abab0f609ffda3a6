#pragma once

#include "app/services/history/UserWorkoutLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// The settings and workout logs of the legacy archive "userData.dat". Read at
// every launch (older archive versions are upgraded while they are read),
// migrated once into the preferences and the log store, and written back by
// the app shell. After the migration only the route counter and the last
// upload date still change.
//
// The log array holds one slot per plan index; each slot is the runs of that
// plan day, oldest first (archives before version 4 kept one run per slot and
// are upgraded to this shape when read).
class UserData : public platform::ArchivableObject
{
public:
    using LogPtr = std::shared_ptr<UserWorkoutLog>;
    using WorkoutDay = QList<LogPtr>;
    using LogArray = QList<WorkoutDay>;

    static constexpr qint64 kCurrentVersion = 5;
    static constexpr qint64 kFreeRunIndex = 27;
    static constexpr qint64 kLastPlanIndex = 26;
    // The plan's workout count (27 workouts and the free run), used until the
    // app sets the count from the plan.
    static constexpr qint64 kDefaultWorkoutLogCount = 28;
    static inline const QString kClassName = QStringLiteral("UserData");
    static inline const QString kRootKey = QStringLiteral("UserData");
    static inline const QString kArchiveFileName = QStringLiteral("userData.dat");
    static inline const QString kLogArrayKey = QStringLiteral("workoutLog%1").arg(QStringLiteral("5K"));

    // A new object: the defaults, and one slot per plan workout holding a new
    // not-started log of that index and route number.
    UserData();

    // The process-wide slot count; set before an archive is read.
    static void setWorkoutLogCount(qint64 count);
    static qint64 workoutLogCount();

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;

    // Registers the decoders of UserData and its logs with `coder`. Reading
    // runs the upgrade of older archive versions, which may rename route
    // files in the documents folder.
    static void registerWith(platform::KeyedUnarchiver &coder);

    // The archive bytes (root key "UserData"); nullopt when encoding failed.
    std::optional<QByteArray> archivedData() const;
    // The object of archive bytes, read strictly; nullptr for anything that
    // is not such an archive.
    static std::shared_ptr<UserData> fromArchivedData(const QByteArray &bytes);
    // "userData.dat" in the documents folder.
    static QString archiveFilePath();
    // The object of the archive file; a new object when there is no file or
    // it does not read (then readFromArchive() is false).
    static std::shared_ptr<UserData> loadFromFile(const QString &path = archiveFilePath());
    // True for an object read from archive bytes, false for a new one.
    bool readFromArchive() const { return m_readFromArchive; }

    // The setting defaults of a new object; the version, the route counter,
    // the logs and the last sign-in date stay.
    void reset();

    // nullopt when the archive had no log array.
    const std::optional<LogArray> &getWorkoutLog() const { return m_workoutLog; }
    // Hands out the next route number.
    qint64 getWorkoutRouteNum();

    // The slot after the last one whose newest run is completed (never past
    // the last plan workout); -1 without logs.
    qint64 getIndexOfFirstWorkoutNotStarted() const;
    std::optional<WorkoutDay> workoutDayArrayWithIndex(qint64 index) const;
    // The slot's newest run.
    LogPtr userWorkoutLogWithIndex(qint64 index) const;
    LogPtr lastCompletedUserWorkoutLogWithIndex(qint64 index) const;
    // The run to record into: a new run after a completed one, else the
    // newest run (replaced by a new one when it has no route number).
    LogPtr newUserWorkoutLogWithIndex(qint64 index);
    // An empty array puts a new not-started run in the slot.
    void replaceWorkoutDaysAtIndexes(qint64 index, const WorkoutDay &days);
    qint64 getCompleteWorkoutCount() const;
    qint64 indexForMaxWorkoutCompleteDistance() const;
    qint64 indexForMaxWorkoutCompletePace() const;
    qint64 indexForMostRecentWorkout() const;

    qint64 version = kCurrentVersion;
    qint64 workoutRouteNum = 100;
    bool firstLaunch = true;
    bool showRaceEvents = false;
    bool show10kApp = false;
    bool halfwayAudioCue = true;
    bool vibrationCue = false;
    bool shuffleMusic = true;
    bool disableScreenLock = false;
    bool useGPS = true;
    bool useMeters = false;
    bool repeatAudio = false;
    bool syncData = false;
    bool registerRace = false;
    float trainerAudioVolume = 1.0f;
    bool postComment = false;
    QString facebookId;
    QString facebookUrl;
    bool skippedTips = false;
    bool viewedPreReqUserSettingsAlert = false;
    bool viewedRingDndPlaneModeEducPanel = false;
    bool viewedBuddies = false;
    bool ratedApp = false;
    QDateTime lastSyncDate;
    QDateTime lastLoginDate;
    bool publicAccount = true;
    qint32 trainerType = 0;   // not archived

    void setLastSyncDate(const QDateTime &date) { lastSyncDate = date; }
    void setWorkoutLog(std::optional<LogArray> logs) { m_workoutLog = std::move(logs); }

private:
    struct Decoding {};
    explicit UserData(Decoding);

    void upgrade();
    void upgradeFromVersion1or2();
    void upgradeFromVersion3();
    void upgradeFromVersion4();
    // Runs `step` on each slot the version 1 to 3 steps walk that holds a
    // log: the plan's workouts as the process-wide count tells, but never
    // past the archive's own array.
    void forEachUpgradeSlot(const std::function<void(qsizetype index, WorkoutDay &day)> &step);
    LogPtr newLog(qint32 state, qint64 index);

    std::optional<LogArray> m_workoutLog;
    bool m_readFromArchive = false;
};
