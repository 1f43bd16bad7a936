#pragma once

namespace pourly {

// Registers Canvas, Text, Image, Button, Slider, InputField and EventSystem.
void RegisterUiTypes();

}  // namespace pourly
