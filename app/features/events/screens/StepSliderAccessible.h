#pragma once

// What a screen reader learns of a StepSliderControl (the filter's distance
// and date sliders): a slider named by its accessible name, its value the
// title of the chosen stop.
namespace StepSliderAccessible {

// Makes Qt use it for every StepSliderControl; safe to call again.
void install();

} // namespace StepSliderAccessible
