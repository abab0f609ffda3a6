#pragma once

#include <QVariant>

// The user's weight and the badges' annual counts in the standard user
// defaults. Neither setter forces a write of the store.
class kovaUserDefaultStorage
{
public:
    // Pounds; 160 until the user sets a weight.
    static constexpr double kDefaultUserWeight = 160.0;

    static bool hasSetUserWeight();
    // The stored single-precision value widened to double, or 160.
    static double userWeight();
    // Stored narrowed to single precision, as the weight always was.
    static void updateUserWeight(double pounds);
    static void resetUserWeight();

    // Badge identifier -> annual count; invalid when nothing is stored.
    static QVariant badgeAnnualCount();
    // An invalid value (nil) leaves the stored counts unchanged.
    static void saveBadgeAnnualCount(const QVariant &counts);
};
