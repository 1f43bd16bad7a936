/*
 * Reads, writes and plays back recorded input. Load parses a file and hands it to FromJson, which
 * checks each frame's members and fills in the positions a frame leaves out; ToJson drops those
 * repeats again, and Save lays its result out as text. Both directions start from the screen's
 * centre, so they must change together. Apply is what a host calls to put one recorded frame into
 * the engine's input.
 */
#include "platform/host/replay.h"

#include <algorithm>
#include <fstream>

namespace pourly {

Replay Replay::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ReplayError(file.string() + ": cannot open the replay file");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw ReplayError(file.string() + ": not valid JSON: " + e.what());
  }
  return FromJson(j, file.string());
}

Replay Replay::FromJson(const nlohmann::json& j, const std::string& where) {
  // Throws every time, so the code after a failed check can rely on the value's type.
  auto fail = [&](const std::string& at, const std::string& what) {
    throw ReplayError(where + ": " + at + ": " + what);
  };
  if (!j.is_object())
    throw ReplayError(where + ": expected an object with \"screen\" and \"frames\"");
  Replay r;
  if (j.contains("screen")) {
    auto& s = j["screen"];
    for (const char* k : {"width", "height"}) {
      // The order of the tests matters: j is const, and [] on a missing key of a const json is
      // undefined.
      if (!s.is_object() || !s.contains(k) || !s[k].is_number_integer() || s[k].get<int>() <= 0)
        fail(std::string("screen.") + k, "expected a positive integer");
    }
    r.width = s["width"].get<int>();
    r.height = s["height"].get<int>();
  }
  if (!j.contains("frames") || !j["frames"].is_array()) fail("frames", "expected a list");
  // Omitted coordinates start at the centre, (540, 960) on the default 1080 by 1920 screen, and
  // then carry over from frame to frame.
  Vec2 last{r.width / 2.0f, r.height / 2.0f};
  size_t i = 0;
  for (auto& f : j["frames"]) {
    std::string at = "frames[" + std::to_string(i++) + "]";
    if (!f.is_object()) fail(at, "expected an object");
    ReplayFrame rf;
    for (auto& [k, v] : f.items()) {
      if (k == "pressed" || k == "held" || k == "released") {
        if (!v.is_boolean()) fail(at + "." + k, "expected true or false");
        (k == "pressed" ? rf.pressed : k == "held" ? rf.held : rf.released) = v.get<bool>();
      } else if (k == "x" || k == "y") {
        if (!v.is_number()) fail(at + "." + k, "expected a number");
        (k == "x" ? last.x : last.y) = v.get<float>();
      } else if (k == "keys") {
        if (!v.is_array()) fail(at + ".keys", "expected a list of key names");
        for (auto& key : v) {
          // Key::Other stands for a name or type that is not accepted, so it can never appear in a
          // loaded replay.
          Key parsed = key.is_string() ? KeyFromName(key.get<std::string>()) : Key::Other;
          if (parsed == Key::Other)
            fail(at + ".keys",
                 "expected \"Delete\", \"Escape\", \"F3\", \"Enter\", "
                 "\"Backspace\", \"-\" or \"=\"");
          rf.keys.push_back(parsed);
        }
      } else if (k == "text") {
        if (!v.is_string()) fail(at + ".text", "expected a text");
        rf.text = v.get<std::string>();
      } else {
        fail(at, "unknown member \"" + k + "\"");
      }
    }
    // Runs after the member loop, so a press counts as held even if the file says "held": false.
    if (rf.pressed) rf.held = true;
    rf.position = last;
    r.frames.push_back(std::move(rf));
  }
  return r;
}

nlohmann::json Replay::ToJson() const {
  nlohmann::json frames = nlohmann::json::array();
  Vec2 last{width / 2.0f, height / 2.0f};
  for (auto& f : this->frames) {
    // An explicit object, so that an idle frame is written as {} and not as null, which FromJson
    // would reject.
    nlohmann::json e = nlohmann::json::object();
    if (f.pressed) e["pressed"] = true;
    if (f.held) e["held"] = true;
    if (f.released) e["released"] = true;
    // Each axis is compared on its own: a frame that moves only sideways gets just an x.
    if (f.position.x != last.x) e["x"] = f.position.x;
    if (f.position.y != last.y) e["y"] = f.position.y;
    last = f.position;
    if (!f.keys.empty()) {
      e["keys"] = nlohmann::json::array();
      for (Key k : f.keys) e["keys"].push_back(std::string(KeyName(k)));
    }
    if (!f.text.empty()) e["text"] = f.text;
    frames.push_back(std::move(e));
  }
  return {{"screen", {{"width", width}, {"height", height}}}, {"frames", frames}};
}

void Replay::Save(const std::filesystem::path& file) const {
  std::ofstream out(file);
  if (!out) throw ReplayError(file.string() + ": cannot write the replay file");
  // One frame per line keeps recorded replays readable in diffs.
  auto j = ToJson();
  out << "{\"screen\": " << j["screen"].dump() << ",\n \"frames\": [\n";
  for (size_t i = 0; i < j["frames"].size(); ++i)
    out << "  " << j["frames"][i].dump() << (i + 1 < j["frames"].size() ? ",\n" : "\n");
  out << "]}\n";
}

void Replay::Apply(size_t frame, InputState& input) const {
  input.screenWidth = width;
  input.screenHeight = height;
  input.keys.clear();
  input.text.clear();
  input.backspace = false;
  if (frame < frames.size()) {
    const ReplayFrame& f = frames[frame];
    input.pressed = f.pressed;
    input.held = f.held;
    input.released = f.released;
    input.position = f.position;
    input.keys = f.keys;
    input.text = f.text;
    input.backspace = f.keys.end() != std::find(f.keys.begin(), f.keys.end(), Key::Backspace);
  } else {
    input.pressed = input.held = input.released = false;
    // Without any frames the pointer stays where the caller left it.
    if (!frames.empty()) input.position = frames.back().position;
  }
}

}  // namespace pourly
