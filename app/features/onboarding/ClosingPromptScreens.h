#pragma once

// The onboarding's prompts that end the post-workout chain (the sibling
// edition's promotion and the rate prompt), registered under
// ClosingPrompts' names for the chain to open.
namespace ClosingPromptScreens {

void registerInStoryboard();

} // namespace ClosingPromptScreens
