#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

#include <memory>

// The weight question that follows the onboarding: the weight editor in its
// first type (0, asked after onboarding). The settings screens register the
// editor's factory in the storyboard registry under these names; until they
// do, a placeholder stands in.
namespace WeightQuestion {

inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
inline const QString kIdentifier = QStringLiteral("EditWeightViewcontroller");

// A new weight question screen (the placeholder when none is registered).
std::shared_ptr<platform::ui::ViewController> make();

} // namespace WeightQuestion
