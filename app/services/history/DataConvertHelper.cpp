/*
 * Copies a legacy archive's settings and logs into the current stores, once. The constructor loads
 * the done flag, and both steps return early when it is set. Settings are written first and leave
 * the flag alone; the log step sets it, either after its walk or when there are no logs. If the
 * log step stops before that, the next run repeats the settings and starts the logs again from an
 * empty store.
 */
#include "app/services/history/DataConvertHelper.h"

#include "platform/location/Location.h"
#include "app/services/history/LegacyRouteDocument.h"
#include "app/services/history/LegacyTrainerSettings.h"
#include "app/services/history/UserRouteData.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>

namespace {

// Points this close to latitude 0, longitude 0 are fixes the phone had not
// really made.
constexpr double kNullIslandRadiusMetres = 1000;

} // namespace

DataConvertHelper::DataConvertHelper(std::shared_ptr<WorkoutLogDBManager> manager)
    : m_workoutDBManager(manager ? std::move(manager) : WorkoutLogDBManager::sharedManager())
{
    setupData();
}

void DataConvertHelper::setupData()
{
    m_isConvertedFromFile = platform::UserDefaults::standard().boolForKey(kIsConvertedFromFileKey);
}

bool DataConvertHelper::convertFromAllOldData(const UserData &userData, const QString &archivePath)
{
    // Has to come first: convertFromFile may set the flag, and convertAllUserData would then write
    // nothing.
    convertAllUserData(userData);
    // Only logs read from the archive on disk replace the store's logs: a new
    // object (no file, or one that does not read) stands for no logs at all.
    if (!userData.readFromArchive() || !QFileInfo::exists(archivePath))
        return convertFromFile(std::nullopt);
    return convertFromFile(userData.getWorkoutLog());
}

void DataConvertHelper::convertAllUserData(const UserData &userData)
{
    // Once migrated, the preferences may hold newer choices, which the archive's old values would
    // overwrite.
    if (m_isConvertedFromFile)
        return;
    UserDefaultsExtension::saveIsAppFirstLaunch(userData.firstLaunch);
    UserDefaultsExtension::saveIsViewedBuddies(userData.viewedBuddies);
    UserDefaultsExtension::saveIsRatedApp(userData.ratedApp);
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(userData.viewedRingDndPlaneModeEducPanel);
    UserDefaultsExtension::saveIsShuffleMusic(userData.shuffleMusic);
    UserDefaultsExtension::saveIsDisableScreenLock(userData.disableScreenLock);
    UserDefaultsExtension::saveIsUseGPS(userData.useGPS);
    UserDefaultsExtension::saveIsRepeatAudio(userData.repeatAudio);
    LegacyTrainerSettings::setHalfwayAudio(userData.halfwayAudioCue);
    LegacyTrainerSettings::setVibration(userData.vibrationCue);
    LegacyTrainerSettings::setTrainerAudioVolume(userData.trainerAudioVolume);
    LegacyTrainerSettings::setCurrentTrainerType(userData.trainerType);
}

bool DataConvertHelper::convertFromFile(const std::optional<UserData::LogArray> &logs)
{
    if (m_isConvertedFromFile)
        return true;
    // Having no logs is a finished migration, so the store is not emptied. The false result here
    // does not mean a retry; isConvertedFromFile() tells the two apart.
    if (!logs || logs->isEmpty()) {
        setConvertSuccess();
        return false;
    }
    if (!m_workoutDBManager)
        return false;
    // A migration cut short runs again from an empty store.
    if (m_workoutDBManager->deleteCurrentDBdata())
        return false;

    for (const UserData::WorkoutDay &day : *logs) {
        for (const auto &legacy : day) {
            if (!legacy || legacy->state == UserWorkoutLog::NotStarted)
                continue;
            // The plan index comes from the legacy log itself; its position in the nested arrays
            // plays no part.
            const auto log = m_workoutDBManager->newAndSaveWorkoutLogByIndex(qint32(legacy->workoutIndex));
            if (!log)
                return false;   // the store is not open: nothing is marked, the next launch tries again
            copyLog(*legacy, *log);
            convertRouteData(legacy->routeData, log);
            // A log that fails to save is left behind; the others still move.
            m_workoutDBManager->saveWorkoutLog(log);
        }
    }
    // Marked after the whole walk, so a run cut short finds the flag unset and starts over instead
    // of keeping half the logs.
    setConvertSuccess();
    return true;
}

void DataConvertHelper::copyLog(const UserWorkoutLog &legacy, WorkoutLogRecord &log)
{
    log.setWorkoutId(qint32(legacy.movaraWorkoutID));
    log.setWorkoutStatus(legacy.state);
    log.setWorkoutTime(qint32(legacy.time));
    // A date that cannot be read gives 0, which places the log at the start of 1970. Dividing by
    // 1000.0 keeps the milliseconds: 1500000000500 becomes 1500000000.5 seconds.
    const auto date = legacy.dateFromString();
    log.setWorkoutEndTime(date ? double(date->toMSecsSinceEpoch()) / 1000.0 : 0.0);
    log.setDistance(legacy.distance);
    log.setWalkDistance(legacy.walkDistance);
    log.setJogDistance(legacy.jogDistance);
    log.setPace(legacy.pace);
    log.setWalkPace(legacy.walkPace);
    log.setJogPace(legacy.jogPace);
    log.setSkippedInterval(legacy.skippedInterval);
    log.setMessage(legacy.message);
    log.setUploaded(legacy.uploaded);
    log.setWorkoutGuid(legacy.guid);
    log.setHighFiveTotal(qint32(legacy.highFiveTotal));
    log.setCommentTotal(qint32(legacy.commentTotal));
    log.setCalories(legacy.calories);
}

void DataConvertHelper::convertRouteData(const std::shared_ptr<UserRouteData> &route,
                                         const std::shared_ptr<WorkoutLogRecord> &log)
{
    if (!route || !log || route->toArray().isEmpty())
        return;
    QList<LegacyRoutePoint> points;
    for (const RouteGPSPoint &record : route->routePoints()) {
        const RouteLocation location = record.pointToLocation();
        // At latitude 0.005, longitude 0 a point lies about 550 m from the origin and is dropped;
        // at latitude 0.01 it is about 1100 m away and stays.
        if (platform::geodesicDistance(location.latitude, location.longitude, 0, 0) < kNullIslandRadiusMetres)
            continue;
        points.append(LegacyRoutePoint{location, record.exerciseType});
    }
    log->saveRouteFromGpsEntity(legacyRouteDocumentJson(QString(""), points));
}

void DataConvertHelper::setConvertSuccess()
{
    // The member is set along with the preference, so further calls on this object stop at once
    // without reading the preference again.
    m_isConvertedFromFile = true;
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(true, kIsConvertedFromFileKey);
    defaults.synchronize();
}
