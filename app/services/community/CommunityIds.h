#pragma once

#include <QVariant>

#include <optional>

// Ids and positions as the community service sends them.
namespace CommunityIds {

// An integral number, or a text that is wholly a decimal integer; nullopt
// for anything else (missing, null, fractions, words, "12abc").
std::optional<qint64> wholeNumber(const QVariant &value);

} // namespace CommunityIds
