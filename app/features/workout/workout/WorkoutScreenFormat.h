#pragma once

#include "platform/text/AttributedString.h"

#include <QString>
#include <QtGlobal>

// What the workout screen writes into its clock, labels and tiles, as pure
// functions of the run engine's figures.
namespace WorkoutScreenFormat {

// The step clock: on the free run the time run so far counting up
// (`runSeconds`), otherwise the rest of the step counting down
// (`stepSeconds` - `runSeconds`); "h:mm:ss" from one hour on, else "mm:ss".
QString stepClock(bool freeRun, quint64 runSeconds, quint64 stepSeconds);
// "Time Left - mm:ss"; the minutes are not capped at 99.
QString timeLeft(qint64 totalSecondsLeft);
// The ring's share: 1 on the free run, else the part of the workout done,
// as an absolute value at most 1 (0 for a workout without time).
double ringProgress(bool freeRun, qint64 workoutTotalTime, qint64 totalSecondsLeft);
// Miles (or kilometres with `metric`) cut down to hundredths, "%3.2f".
QString distanceNumber(double miles, bool metric);
// The distance tile's text: the number (or "--" without GPS) in the system
// font of 20, then the unit "mi" or "km" in 12, medium, white.
platform::ui::AttributedString distanceText(bool gpsEnabled, double miles, bool metric);
// mm'ss" of the pace in seconds per unit; --'--" without GPS or a pace.
QString paceText(bool gpsEnabled, double paceSeconds);
// The next tile's duration "m:ss".
QString nextStepText(qint64 seconds);
// Each word's first letter upper case, the rest lower case.
QString capitalized(const QString &text);
// The encouragement cue's audio type for a draw `r`: 15 (motivate) when
// r % 100 is above 50, else 14 (encourage).
int encouragementAudioType(quint32 r);
// The chord of the ring's inner circle at the name's top, so the name fits
// inside the ring: 2 * sqrt(r^2 - h^2) with r = ringWidth / 2 - 12 and
// h = r - (nameTop - 12); 0 where the chord does not exist, never NaN.
double nameLabelWidth(double ringWidth, double nameTop);

} // namespace WorkoutScreenFormat
