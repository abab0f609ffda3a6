#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

#include <functional>
#include <memory>

// The screens the settings screens open but do not own: the weight editor,
// the About/Terms/sound-help text screen, the maker's other apps and the
// pace descriptions. Each is made through the storyboard registry under
// "SettingsStoryboard" and its name, and handed its mode; a screen nobody
// registered gives a placeholder. Tests install makers of their own. Main
// thread only.
namespace SettingsScreenLinks {

inline const QString kEditWeight = QStringLiteral("EditWeightViewcontroller");

// What the text screen shows.
enum class AboutMode { About, TermsConditions, AudioTips };

using WeightEditorMaker = std::function<std::shared_ptr<platform::ui::ViewController>(int type)>;
using AboutMaker = std::function<std::shared_ptr<platform::ui::ViewController>(AboutMode mode)>;
using ScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>()>;

void setWeightEditorMaker(WeightEditorMaker maker);
void setAboutMaker(AboutMaker maker);
void setOtherAppsMaker(ScreenMaker maker);
void setPaceHelpMaker(ScreenMaker maker);

// Type 0 onboarding, 1 settings, 2 workout statistics ("type" property).
std::shared_ptr<platform::ui::ViewController> makeWeightEditor(int type);
// Terms, the sound help or About, as `mode` says.
std::shared_ptr<platform::ui::ViewController> makeAbout(AboutMode mode);
std::shared_ptr<platform::ui::ViewController> makeOtherApps();
std::shared_ptr<platform::ui::ViewController> makePaceHelp();

// Forgets every installed maker (tests).
void reset();

} // namespace SettingsScreenLinks
