/*
 * Turns a log's raw numbers and names into the screen's texts and estimates calories; the
 * functions keep no state and do not call each other.
 */
#include "app/features/history/statistics/StatisticsFigures.h"

#include <cmath>

namespace StatisticsFigures {

QString distanceText(float miles, bool metric)
{
    // 3.1 miles become 4.98897 km and read "4.99".
    const float value = metric ? miles * 1.609344f : miles;
    return QString::asprintf("%3.2f", double(value));
}

QString unitText(bool metric)
{
    return metric ? QStringLiteral("km") : QStringLiteral("mi");
}

QString timeText(qint64 seconds)
{
    // A negative time reads "00:00".
    const qint64 clamped = std::max<qint64>(seconds, 0);
    return QString::asprintf("%02ld:%02ld", long(clamped / 60), long(clamped % 60));
}

long caloriesForExerciseTimes(const QVariantMap &times, double weightPounds)
{
    const float kilograms = float(weightPounds) / 2.2046f;
    const float walking = times.value(QStringLiteral("WalkingTotalTime")).toFloat();
    const float running = times.value(QStringLiteral("RuningTotalTime")).toFloat();
    // Hours x kilograms x 6 for walking or 8 for running: half an hour of each at 70 kg gives 210
    // + 280 = 490.
    const float calories = walking / 3600.0f * kilograms * 6.0f + running / 3600.0f * kilograms * 8.0f;
    // Rounded, not truncated: single precision gives 559.99994 for an exact
    // 560, and the stored figure must not lose a calorie to that.
    return std::lround(calories);
}

QString capitalizedWords(const QString &text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            startOfWord = true;
        } else if (startOfWord) {
            // Any first character uses up the word's start, even a digit, and only white space
            // begins a new word: "5K warm-up" becomes "5k Warm-up".
            c = c.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

} // namespace StatisticsFigures
