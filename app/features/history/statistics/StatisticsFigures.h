#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The figures of the statistics screen as texts, from a log's values.
namespace StatisticsFigures {

// "%3.2f" of the distance in km (miles x 1.609344, single precision) or miles.
QString distanceText(float miles, bool metric);
QString unitText(bool metric);
// Minutes and seconds, minutes not wrapped into hours: 3725 s is "62:05".
QString timeText(qint64 seconds);
// Calories from walking and running seconds ("WalkingTotalTime",
// "RuningTotalTime"; a missing entry counts 0) at the body weight in
// pounds, in single precision, rounded to the nearest calorie.
long caloriesForExerciseTimes(const QVariantMap &times, double weightPounds);
// The plan item's name with each word capitalised ("WEEK 1 DAY 1" -> "Week 1 Day 1").
QString capitalizedWords(const QString &text);

} // namespace StatisticsFigures
