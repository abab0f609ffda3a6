/*
 * Turns seconds, miles and random draws into display strings, styled tile text and a few layout
 * figures. No state is kept, so the functions can be called in any order; distanceText is the one
 * that builds on another, distanceNumber. An overrun step, a negative time left, a zero total and
 * a pace that is not finite are caught before the arithmetic they would spoil.
 */
#include "app/features/workout/workout/WorkoutScreenFormat.h"

#include "platform/text/TextAttributes.h"
#include "platform/views/FontMetrics.h"

#include <QColor>

#include <cmath>

namespace WorkoutScreenFormat {

namespace {

// Dividing by this turns miles into metres: one mile gives about 1609.344.
constexpr double kMilesPerMetre = 0.000621371204033494;

platform::ui::TextAttributes whiteMedium(double size)
{
    platform::ui::TextAttributes attributes;
    attributes.insert(platform::ui::TextAttribute::Font, platform::ui::BundledFont::systemFont(size, QFont::Medium));
    attributes.insert(platform::ui::TextAttribute::ForegroundColor, QColor(Qt::white));
    return attributes;
}

} // namespace

QString stepClock(bool freeRun, quint64 runSeconds, quint64 stepSeconds)
{
    quint64 h = 0;
    quint64 m = 0;
    quint64 s = 0;
    if (freeRun) {
        // 3725 seconds split into 1 hour, 2 minutes and 5 seconds, shown as 1:02:05.
        h = runSeconds / 3600;
        m = (runSeconds - 3600 * h) / 60;
        s = runSeconds % 60;
    } else {
        // A step run past its length shows 00:00, not a wrapped number.
        const quint64 rest = stepSeconds > runSeconds ? stepSeconds - runSeconds : 0;
        // Hours are not split off here, so h stays 0: a step of 4500 seconds with 300 run shows
        // 70:00.
        m = rest / 60;
        s = rest % 60;
    }
    if (h > 0)
        return QString::asprintf("%llu:%02llu:%02llu", h, m, s);
    return QString::asprintf("%02llu:%02llu", m, s);
}

QString timeLeft(qint64 totalSecondsLeft)
{
    const qint64 left = std::max<qint64>(totalSecondsLeft, 0);
    return QString::asprintf("Time Left - %02lld:%02lld", left / 60, left % 60);
}

double ringProgress(bool freeRun, qint64 workoutTotalTime, qint64 totalSecondsLeft)
{
    if (freeRun)
        return 1.0;
    if (workoutTotalTime == 0)
        return 0.0;
    // With 450 of 1800 seconds left this is 0.75. Time left below zero would push it past 1, which
    // the cap stops.
    const double done = double(workoutTotalTime - totalSecondsLeft) / double(workoutTotalTime);
    return std::min(std::abs(done), 1.0);
}

QString distanceNumber(double miles, bool metric)
{
    // One mile is 1.609 km and shows as 1.60, because the floor below cuts where the format alone
    // would round up to 1.61.
    const double value = metric ? miles / kMilesPerMetre / 1000.0 : miles;
    // Truncated in single precision, as the figures were always shown.
    const float cut = std::floor(float(value) * 100.0f) / 100.0f;
    return QString::asprintf("%3.2f", double(cut));
}

platform::ui::AttributedString distanceText(bool gpsEnabled, double miles, bool metric)
{
    platform::ui::MutableAttributedString text(
        platform::ui::AttributedString(gpsEnabled ? distanceNumber(miles, metric) : QStringLiteral("--"),
                                       whiteMedium(20)));
    text.append(platform::ui::AttributedString(metric ? QStringLiteral("km") : QStringLiteral("mi"), whiteMedium(12)));
    return text;
}

QString paceText(bool gpsEnabled, double paceSeconds)
{
    // No pace yet (no distance run, or no GPS) is not a pace of 00'00".
    const qint64 seconds = std::isfinite(paceSeconds) && paceSeconds > 0 ? qint64(paceSeconds) : 0;
    // A pace under one second is cut to 0 and also shows dashes; 545.9 shows 09'05".
    if (!gpsEnabled || seconds == 0)
        return QStringLiteral("--'--\"");
    return QString::asprintf("%02lld'%02lld\"", seconds / 60, seconds % 60);
}

QString nextStepText(qint64 seconds)
{
    return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
}

QString capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        // Any character that is not a letter or digit ends the word, so "warm-UP" becomes
        // "Warm-Up".
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

int encouragementAudioType(quint32 r)
{
    // The remainder runs from 0 to 99, so 51 of its values give 14 and 49 give 15.
    return r % 100 > 50 ? 15 : 14;
}

double nameLabelWidth(double ringWidth, double nameTop)
{
    // A ring 224 wide gives r = 100; a name top of 52 gives h = 60, so square is 6400 and the
    // width 160.
    const double r = ringWidth / 2 - 12;
    const double h = r - (nameTop - 12);
    const double square = r * r - h * h;
    // Written as a negated test so that NaN, which fails every comparison, also returns 0.
    if (!(square > 0))
        return 0;
    return 2 * std::sqrt(square);
}

} // namespace WorkoutScreenFormat
