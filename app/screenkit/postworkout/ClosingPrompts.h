#pragma once

#include <QString>

// The prompts that end the post-workout chain, which onboarding registers:
// the sibling edition's promotion and the rate prompt.
namespace ClosingPrompts {

inline const QString kStoryboard = QStringLiteral("OnboardingStoryboard");
inline const QString kSiblingPromotionIdentifier = QStringLiteral("Kova10KViewController");
inline const QString kRatePromptIdentifier = QStringLiteral("KovaRatePromptViewController");

} // namespace ClosingPrompts
