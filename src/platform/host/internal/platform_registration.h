#pragma once
namespace pourly {
// Registers the engine's own component types under their scene-file names.
// Each platform module adds its types here, in its own function.
void RegisterPlatformTypes();
}  // namespace pourly
