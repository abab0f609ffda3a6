#pragma once

#include "app/services/events/Location.h"
#include "app/services/events/MovaraSearchSettings.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

// The place picker as the filter opens it: whatever is registered under
// "Main"/"LocationSettingsViewController" and implements this interface.
// The picker reads the settings, changes nothing itself and hands the
// chosen place back once.
namespace LocationSettingsScreen {

inline const QString kStoryboard = QStringLiteral("Main");
inline const QString kIdentifier = QStringLiteral("LocationSettingsViewController");

using SelectBlock = std::function<void(LocationPtr location, bool everywhere)>;

class Picker
{
public:
    virtual ~Picker() = default;
    virtual void setMovaraSearchSettings(const MovaraSearchSettingsPtr &settings) = 0;
    virtual void setSelectBlock(SelectBlock block) = 0;
};

// The registered picker set up with the settings and the block; nullptr
// when none is registered.
std::shared_ptr<platform::ui::ViewController> make(const MovaraSearchSettingsPtr &settings, SelectBlock block);

} // namespace LocationSettingsScreen
