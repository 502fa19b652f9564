// Registers the UI component types and their fields and methods:
// Canvas, UiRect, Image, TextLabel, ProgressSlider, Button, PointerArea,
// HorizontalLayoutGroup.
#pragma once

namespace engine {

class ComponentRegistry;
void registerUiComponents(ComponentRegistry& r);

}  // namespace engine
