#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

#include <functional>
#include <memory>

// The screens the settings screens open but do not own: the weight editor,
// the About/Terms/sound-help text screen, the maker's other apps and the
// pace descriptions. Each is made through the storyboard registry under its
// interface-file name (storyboard and identifier alike; the weight editor
// under "SettingsStoryboard"), its mode handed over as the dynamic property
// the screen declares; a name nobody registered gives a placeholder. Tests
// install makers of their own. Main thread only.
namespace SettingsScreenLinks {

inline const QString kEditWeight = QStringLiteral("EditWeightViewcontroller");
inline const QString kEditWeightStoryboard = QStringLiteral("SettingsStoryboard");
inline const QString kAbout = QStringLiteral("SettingsAboutView");
inline const QString kOtherApps = QStringLiteral("MovaraDotComAppListViewController");
inline const QString kPaceHelp = QStringLiteral("PaceHelpViewController");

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
// "displayTermsConditions" / "displayAudioTips" properties set for those modes.
std::shared_ptr<platform::ui::ViewController> makeAbout(AboutMode mode);
std::shared_ptr<platform::ui::ViewController> makeOtherApps();
std::shared_ptr<platform::ui::ViewController> makePaceHelp();

// Forgets every installed maker (tests).
void reset();

} // namespace SettingsScreenLinks
