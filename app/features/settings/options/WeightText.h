#pragma once

#include <QString>

#include <array>

// The body weight as the settings show and edit it. The weight is stored in
// pounds; the metric display multiplies by 0.4535924 (kilograms per pound).
namespace WeightText {

inline constexpr double kKilogramsPerPound = 0.4535924;

// The settings row's text: "%d kg" or "%d lbs" of the stored weight in the
// display unit, rounded half up (160 → "160 lbs" / "73 kg", 100.5 → "101 lbs").
QString weightText();

// The editor's whole number for a weight in pounds: in the display unit,
// narrowed to single precision, rounded half away from zero.
long displayNumber(double pounds, bool metric);
// Pounds for a number in the display unit, unrounded (73 kg → 160.94 lb).
double poundsForNumber(double number, bool metric);

// The three wheels (hundreds, tens, ones) of a number; of 1000 or more only
// the last three digits.
std::array<int, 3> wheelDigits(long number);
// The number after wheel `component` (0 hundreds, 1 tens, 2 ones) turned to
// `digit`; another component leaves it as it is.
long numberAfterWheel(long number, int component, int digit);

} // namespace WeightText
