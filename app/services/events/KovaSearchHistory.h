#pragma once

#include <QStringList>

#include <optional>

// The last ten texts searched on the event search screen, newest first,
// under "kKovaSearchHistoryKey" in the standard user defaults. Texts are
// compared exactly ("Run" and "run" are two entries); a blank text is
// never stored. Main thread only.
namespace KovaSearchHistory {

inline const QString kDefaultsKey = QStringLiteral("kKovaSearchHistoryKey");
inline constexpr int kMaximumEntries = 10;

// The stored texts; empty when nothing or no array is stored.
QStringList historyArray();
// Stores the texts; nullopt removes the key.
void saveHistoryArray(const std::optional<QStringList> &history);
// Puts the text first (a repeat moves up), keeping ten.
void addHistory(const QString &text);
void deleteHistory(const QString &text);
void deleteAllHistory();
bool hasHistory();
// More than four entries: the search screen offers to clear them all.
bool showCleanAllHistory();

} // namespace KovaSearchHistory
