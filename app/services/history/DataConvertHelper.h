#pragma once

#include "app/services/history/UserData.h"

#include <QString>

#include <memory>
#include <optional>

class UserRouteData;
class WorkoutLogDBManager;
class WorkoutLogRecord;

// Moves what the legacy archive holds into the current stores once per
// installation: the settings into the preferences and the trainer settings,
// the logs with their route files into the log store. Made at every launch
// right after the archive was read; once the preference
// "isConvertedFromFile" is set, it does nothing.
class DataConvertHelper
{
public:
    static inline const QString kIsConvertedFromFileKey = QStringLiteral("isConvertedFromFile");

    // Takes the shared log manager unless given one.
    explicit DataConvertHelper(std::shared_ptr<WorkoutLogDBManager> manager = nullptr);

    bool isConvertedFromFile() const { return m_isConvertedFromFile; }

    // The settings, then the logs of `userData`. The logs move only when the
    // archive file is on disk and `userData` was read from it: an
    // installation without one (a new install, or one that lost its
    // preferences) or with one that does not read is marked as migrated and
    // its log store is left alone. Answers convertFromFile's result.
    bool convertFromAllOldData(const UserData &userData, const QString &archivePath = UserData::archiveFilePath());

    // Writes the legacy settings into the preferences and the trainer
    // settings, unless already converted.
    void convertAllUserData(const UserData &userData);

    // Replaces the logs of the store with the started runs of `logs`, then
    // marks the migration done. True when already converted or when logs were
    // walked; false (marked done all the same) without logs, and false
    // without marking when the log store cannot take them, so the next
    // launch tries again.
    bool convertFromFile(const std::optional<UserData::LogArray> &logs);

    // Stores the route file's points on `log` as its route document, leaving
    // out points within 1000 m of latitude 0, longitude 0. Nothing happens
    // without a route file or when it yields no point.
    static void convertRouteData(const std::shared_ptr<UserRouteData> &route,
                                 const std::shared_ptr<WorkoutLogRecord> &log);

    void setConvertSuccess();

private:
    void setupData();
    static void copyLog(const UserWorkoutLog &legacy, WorkoutLogRecord &log);

    std::shared_ptr<WorkoutLogDBManager> m_workoutDBManager;
    bool m_isConvertedFromFile = false;
};
