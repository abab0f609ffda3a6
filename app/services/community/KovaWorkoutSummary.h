#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>

// The workout of an "ENDURANCEWORKOUT" post, with its texts in the user's
// display units (kilometres or miles, by the units preference).
struct KovaWorkoutSummary
{
    double distance = 0;     // metres, required
    quint64 duration = 0;    // milliseconds, required
    QString message;
    double pace = 0;         // seconds per metre, required
    qint64 workoutId = 0;    // required
    QString workoutName;

    static std::shared_ptr<KovaWorkoutSummary> fromDictionary(const QVariant &json, platform::Error *error = nullptr);

    // "3.11" (miles) or "5.00" (kilometres); no unit word.
    QString showDistance() const;
    // "mm:ss" below an hour, else "h:mm:ss".
    QString showDuration() const;
    // "mm:ss" per mile or per kilometre; "--:--" unless the pace per mile is
    // above 0 and below an hour.
    QString showPace() const;
};
