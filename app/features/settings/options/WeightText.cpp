/*
 * Turns the stored pound weight into display text and into the digits of three editor wheels, and
 * an edited number back into pounds; the stored weight is only read here.
 */
#include "app/features/settings/options/WeightText.h"

#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include <cmath>

namespace WeightText {

QString weightText()
{
    const double pounds = kovaUserDefaultStorage::userWeight();
    if (UserDefaultsExtension::isUseMeters())
        return QStringLiteral("%1 kg").arg(int(pounds * kKilogramsPerPound + 0.5));
    return QStringLiteral("%1 lbs").arg(int(pounds + 0.5));
}

long displayNumber(double pounds, bool metric)
{
    const float shown = float(metric ? pounds * kKilogramsPerPound : pounds);
    return std::lround(shown);
}

double poundsForNumber(double number, bool metric)
{
    return metric ? number / kKilogramsPerPound : number;
}

std::array<int, 3> wheelDigits(long number)
{
    return {int((number / 100) % 10), int((number / 10) % 10), int(number % 10)};
}

long numberAfterWheel(long number, int component, int digit)
{
    switch (component) {
    case 2: return number - number % 10 + digit;
    case 1: return (number / 100) * 100 + digit * 10 + number % 10;
    // The hundreds wheel drops anything from 1000 up, while the other two keep it: with 1234, ones
    // turned to 9 gives 1239, but hundreds turned to 5 gives 534.
    case 0: return digit * 100L + number % 100;
    default: return number;
    }
}

} // namespace WeightText
