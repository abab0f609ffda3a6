/*
 * Keeps the search texts as one list in the user defaults, with no copy held between calls. Each
 * change reads the whole list, edits it and writes it back, so two overlapping changes would lose
 * one of them.
 */
#include "app/services/events/KovaSearchHistory.h"

#include "platform/foundation/UserDefaults.h"

namespace KovaSearchHistory {

QStringList historyArray()
{
    const QVariant stored = platform::UserDefaults::standard().objectForKey(kDefaultsKey);
    QStringList history;
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return history;
    for (const QVariant &entry : stored.toList()) {
        // Entries that are not texts are skipped, and the next save drops them from the store too.
        if (entry.typeId() == QMetaType::QString)
            history << entry.toString();
    }
    return history;
}

void saveHistoryArray(const std::optional<QStringList> &history)
{
    auto &defaults = platform::UserDefaults::standard();
    if (history)
        defaults.setObject(QVariant(*history).toList(), kDefaultsKey);
    else
        defaults.removeObjectForKey(kDefaultsKey);
    defaults.synchronize();
}

void addHistory(const QString &text)
{
    // A blank search finds nothing worth offering again.
    if (text.trimmed().isEmpty())
        return;
    QStringList history = historyArray();
    if (history.contains(text)) {
        // Moving a text up adds no entry, so this branch needs no trimming.
        history.removeAll(text);
        history.prepend(text);
    } else {
        history.prepend(text);
        // With ten stored, a new text makes eleven and the oldest, at the end, goes.
        if (history.size() > kMaximumEntries)
            history.removeLast();
    }
    saveHistoryArray(history);
}

void deleteHistory(const QString &text)
{
    QStringList history = historyArray();
    history.removeAll(text);
    saveHistoryArray(history);
}

void deleteAllHistory()
{
    saveHistoryArray(std::nullopt);
}

bool hasHistory()
{
    return !historyArray().isEmpty();
}

bool showCleanAllHistory()
{
    return historyArray().size() > 4;
}

} // namespace KovaSearchHistory
