/*
 * Makes the screens that Settings opens, trying three sources in turn: an installed maker, the
 * storyboard registry, then a placeholder with a title. A source that gives null passes the
 * request on, so callers can use the result without a null test. The makers sit in one store
 * shared by the whole process, which the setters fill and reset empties.
 */
#include "app/features/settings/root/SettingsScreenLinks.h"

#include "app/features/settings/about/MovaraDotComAppListViewController.h"
#include "app/features/settings/about/SettingsAboutView.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"
#include "app/features/settings/options/PaceHelpViewController.h"
#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"

#include "platform/ui/StoryboardRegistry.h"

namespace SettingsScreenLinks {

namespace {

struct Makers
{
    WeightEditorMaker weight;
    AboutMaker about;
    ScreenMaker otherApps;
    ScreenMaker paceHelp;
};

// The store is built on first use, so a setter may run at any point, even during static
// initialisation.
Makers &makers()
{
    static Makers instance;
    return instance;
}

std::shared_ptr<platform::ui::ViewController> fromRegistry(const QString &storyboard, const QString &identifier,
                                                           const QString &placeholderTitle)
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Being registered is not enough: a registered screen that comes back null also ends in the
    // placeholder.
    if (registry.contains(storyboard, identifier))
        if (auto screen = registry.instantiate(storyboard, identifier))
            return screen;
    return std::make_shared<KovaTabPlaceholderViewController>(placeholderTitle);
}

} // namespace

// Setting an empty function removes that one maker, since each make function tests its maker
// before calling it.
void setWeightEditorMaker(WeightEditorMaker maker) { makers().weight = std::move(maker); }
void setAboutMaker(AboutMaker maker) { makers().about = std::move(maker); }
void setOtherAppsMaker(ScreenMaker maker) { makers().otherApps = std::move(maker); }
void setPaceHelpMaker(ScreenMaker maker) { makers().paceHelp = std::move(maker); }

std::shared_ptr<platform::ui::ViewController> makeWeightEditor(int type)
{
    if (makers().weight)
        if (auto screen = makers().weight(type))
            return screen;
    auto screen = fromRegistry(EditWeightViewcontroller::kStoryboard, kEditWeight, QStringLiteral("Weight"));
    // Set on whatever came back, a placeholder included. An installed maker gets the type as its
    // argument instead and returns before this line.
    screen->setProperty("type", type);
    return screen;
}

std::shared_ptr<platform::ui::ViewController> makeAbout(AboutMode mode)
{
    if (makers().about)
        if (auto screen = makers().about(mode))
            return screen;
    auto screen = fromRegistry(SettingsAboutView::kStoryboard, SettingsAboutView::kIdentifier, QStringLiteral("About"));
    // The cast gives null for a placeholder, which has no mode to take and is returned as it is.
    if (auto *about = qobject_cast<SettingsAboutView *>(screen.get())) {
        // Both flags are written each time, so AboutMode::About is the case where both are false.
        about->setDisplayTermsConditions(mode == AboutMode::TermsConditions);
        about->setDisplayAudioTips(mode == AboutMode::AudioTips);
    }
    return screen;
}

std::shared_ptr<platform::ui::ViewController> makeOtherApps()
{
    if (makers().otherApps)
        if (auto screen = makers().otherApps())
            return screen;
    return fromRegistry(MovaraDotComAppListViewController::kStoryboard, MovaraDotComAppListViewController::kIdentifier,
                        QStringLiteral("Other Apps"));
}

std::shared_ptr<platform::ui::ViewController> makePaceHelp()
{
    if (makers().paceHelp)
        if (auto screen = makers().paceHelp())
            return screen;
    return fromRegistry(PaceHelpViewController::kStoryboard, PaceHelpViewController::kIdentifier,
                        QStringLiteral("Pace Descriptions"));
}

// Fresh Makers hold empty functions, so the next request goes to the registry again.
void reset() { makers() = Makers{}; }

} // namespace SettingsScreenLinks
