#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>

#include <memory>

// The five tabs of the app and the screens at their roots. A tab's root is
// made through the storyboard registry under kStoryboard and the tab's
// identifier, so a feature puts its root screen in place by registering it
// there before the shell is built; a tab whose screen nobody registered
// shows a placeholder.
namespace TabRoots {

inline const QString kStoryboard = QStringLiteral("Main");

enum Index { LogTab = 0, CommunityTab = 1, WorkoutTab = 2, EventsTab = 3, SettingsTab = 4 };

struct Tab
{
    QString identifier; // the root screen's class name
    QString title;
};

// In tab order.
const QList<Tab> &tabs();

// Registers a placeholder for every tab identifier not registered yet.
void registerPlaceholders();

// One navigation controller per tab, rooted at the registered screen and
// titled in the tab bar with the tab's title.
QList<std::shared_ptr<platform::ui::ViewController>> makeTabControllers();

} // namespace TabRoots
