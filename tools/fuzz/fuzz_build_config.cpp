// The build list (scene order, tags, layers, collision matrix).
#include <stdexcept>

#include "fuzz_input.h"
#include "platform/core/build_config.h"

using namespace pourly;

// Input that is not JSON is skipped, and a std::runtime_error counts as a proper refusal. In a
// list that loads, every scene name must be known and have an index of at least 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = fuzz::AsJson(fuzz::AsText(data, size));
  if (!doc) return 0;
  fuzz::Refusing<std::runtime_error>([&] {
    BuildConfig build = BuildConfig::FromJson(*doc, "build.json");
    for (const auto& name : build.scenes) {
      if (build.sceneIndex(name) < 0 || !build.hasScene(name)) __builtin_trap();
    }
    for (const auto& name : build.layers) build.layer(name);
  });
  return 0;
}
