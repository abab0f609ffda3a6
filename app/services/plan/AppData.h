#pragma once

#include "app/services/plan/WorkoutData.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// What the app loads from its package at start-up: the running plan and the
// app texts ("app_name", "event_tab_title", "buddy_email_invite",
// "buddy_text_invite"). The application creates one at launch and keeps it
// for its whole run; neither part changes afterwards.
class AppData
{
public:
    // Package resources, named without the ".plist" extension.
    static const QString kWorkoutDataResource; // "assets/data/workoutData"
    static const QString kAppTextsResource;    // "assets/data/appData-5k"

    // Loads both files. A missing or unreadable plan gives an empty plan; a
    // missing or unreadable text file leaves every text null.
    AppData();
    // A holder with the given contents (tests and previews).
    AppData(std::shared_ptr<WorkoutData> workoutData, const QVariantMap &appTexts);

    std::shared_ptr<WorkoutData> workoutData() const { return m_workoutData; }
    void setWorkoutData(std::shared_ptr<WorkoutData> workoutData) { m_workoutData = std::move(workoutData); }

    // The app text of key; a null QString when the key is missing or does not
    // hold text.
    QString valueForKey(const QString &key) const;

    // Whether the current locale measures in metric units. The display unit
    // itself is the user's preference, not this.
    static bool isMetric();

private:
    std::shared_ptr<WorkoutData> m_workoutData;
    QVariantMap m_appDataDictionary;
};
