#pragma once

#include <QString>

#include <functional>

// The counters of unread news and buddy messages behind the icon badge and
// the community tab's badge. They live in the user defaults; reading one
// (which repairs a value that is not a number) and publishing the sum
// belong to the program, which installs both at launch. Until then a
// counter reads 0 and publishing does nothing. Main thread only.
namespace CommunityBadgeCounters {

inline const QString kNewsItemAlertKey = QStringLiteral("newsItemAlert");
inline const QString kBuddyMessageArrayKey = QStringLiteral("buddyMessageArray");

using Counter = std::function<int(const QString &key)>;
using Publisher = std::function<void()>;

// Null restores the default.
void install(Counter counter, Publisher publisher);

int countForKey(const QString &key);
// Shows the counters' sum on the icon badge and the community tab.
void publish();

} // namespace CommunityBadgeCounters
