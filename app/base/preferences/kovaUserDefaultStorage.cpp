/*
 * Keeps two values in the standard user defaults. Whether the weight's key is present decides
 * between the stored weight and the default, so resetting the weight means removing its key.
 */
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// Ends in a lower-case "key"; another spelling would no longer find weights already stored.
const QString kUserWeightKey = QStringLiteral("UserWeightkey");
const QString kBadgeAnnualCountKey = QStringLiteral("BadgeAnnualCount");

platform::UserDefaults &store()
{
    return platform::UserDefaults::standard();
}

} // namespace

bool kovaUserDefaultStorage::hasSetUserWeight()
{
    return store().hasObjectForKey(kUserWeightKey);
}

double kovaUserDefaultStorage::userWeight()
{
    // Tests for the key, not the number, so a stored 0 stays 0.
    if (!hasSetUserWeight())
        return kDefaultUserWeight;
    return static_cast<double>(store().floatForKey(kUserWeightKey));
}

void kovaUserDefaultStorage::updateUserWeight(double pounds)
{
    // Narrowing rounds: 150.1 reads back as about 150.100006.
    store().setFloat(static_cast<float>(pounds), kUserWeightKey);
}

void kovaUserDefaultStorage::resetUserWeight()
{
    store().removeObjectForKey(kUserWeightKey);
}

QVariant kovaUserDefaultStorage::badgeAnnualCount()
{
    return store().objectForKey(kBadgeAnnualCountKey);
}

void kovaUserDefaultStorage::saveBadgeAnnualCount(const QVariant &counts)
{
    if (counts.isValid())
        store().setObject(counts, kBadgeAnnualCountKey);
}
