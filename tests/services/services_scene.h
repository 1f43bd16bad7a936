#pragma once
// A headless engine on this folder's fixture scenes, with the game's types registered and the
// log captured.
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "app/game_hooks.h"
#include "platform/core/log.h"
#include "services/services_registration.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

class ServicesTest : public EngineTest {
 protected:
  ServicesTest() {
    // Before any typed AddComponent, which would register a type under its C++ name.
    RegisterGameTypes();
    EngineOptions options;
    options.assets = std::filesystem::path(__FILE__).parent_path() / "fixtures";
    options.build = TestBuild({"Launch", "Other", "DevLog", "Sdks"});
    engine(options);
  }

  // How many lines were exactly `text`.
  long Lines(std::string_view text) const {
    auto texts = log_.texts();
    return std::count(texts.begin(), texts.end(), text);
  }
  nlohmann::ordered_json Summary() const {
    SummaryLine line;
    AddServicesSummary(line);
    return line.fields();
  }

  LogCapture log_;
};

}  // namespace pourly::testing
