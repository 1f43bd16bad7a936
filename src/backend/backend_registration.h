#pragma once
// What the program needs of this folder: its behaviour types.

namespace pourly {

// Registers this folder's behaviours under their scene-file names.
void RegisterBackendTypes();

}  // namespace pourly
