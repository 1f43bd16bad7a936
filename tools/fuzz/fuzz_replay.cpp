// Replay files: a replay that loads must save as a file that loads back the same.
#include <stdexcept>

#include "fuzz_input.h"
#include "platform/host/replay.h"

using namespace pourly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = fuzz::AsJson(fuzz::AsText(data, size));
  if (!doc) return 0;
  Replay replay;
  try {
    replay = Replay::FromJson(*doc, "replay.json");
  } catch (const ReplayError&) {
    return 0;
  }
  nlohmann::json saved = replay.ToJson();
  Replay again = Replay::FromJson(saved, "saved replay");
  if (again.ToJson() != saved) __builtin_trap();
  InputState input;
  for (size_t frame = 0; frame <= replay.frames.size(); ++frame) replay.Apply(frame, input);
  return 0;
}
