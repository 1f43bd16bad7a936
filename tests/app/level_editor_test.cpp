/*
 * Checks that level files survive being read and written, and that the level editor changes them
 * as its keys and pointer ask. The writer tests call the reading and writing functions directly.
 * The editor tests run the real program without a window: a list of steps becomes a replay script,
 * the program plays it on a temporary copy of the assets, and the saved scene is read back and
 * compared. Only what the script saves with the key "o" can show up there. The play test goes on
 * to replay the recorded solution in further runs.
 */
#include "app/level_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "app/scene_writer.h"
#include "platform/core/build_config.h"
#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

using ojson = nlohmann::ordered_json;
// The shipped assets are only read. Tests that let the program write work on a copy in a TempDir.
const std::filesystem::path kAssets = POURLY_ASSETS_DIR;

// Binary mode keeps line endings as they are, which the byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SceneWriterTest, EveryLevelFileReadsBackByteForByte) {
  int levels = 0;
  for (const std::string& scene : BuildConfig::Load(kAssets / "build.json").scenes) {
    // Levels are the scenes named by digits alone; a name with any other character, such as
    // MainMenu, is skipped.
    if (scene.find_first_not_of("0123456789") != std::string::npos) continue;
    SCOPED_TRACE(scene);
    const auto file = kAssets / "scenes" / (scene + ".json");
    EXPECT_EQ(SceneText(ReadSceneDocument(file)), FileText(file));
    ++levels;
  }
  // Without a lower bound the test would also pass if the build list held no levels at all.
  EXPECT_GE(levels, 50);
}

TEST(SceneWriterTest, WritesNumbersTextAndOrderAsTheGeneratorDoes) {
  // Each value covers one rule: "z" stays before "a", 1.0 keeps its fraction, the accented letter
  // becomes an ASCII escape, and empty containers stay on one line. The indent is one space, and
  // the text ends with a newline.
  ojson doc = ojson::parse(R"({"z": 1, "a": [0.25, -3, 1.0], "t": "é\"", "e": [], "o": {}})");
  EXPECT_EQ(SceneText(doc),
            "{\n \"z\": 1,\n \"a\": [\n  0.25,\n  -3,\n  1.0\n ],\n \"t\": \"\\u00e9\\\"\",\n"
            " \"e\": [],\n \"o\": {}\n}\n");
}

TEST(SceneWriterTest, RefusesAFileThatIsNoScene) {
  TempDir dir;
  const auto bad = dir.path() / "bad.json";
  // The three texts fail at different depths: broken syntax, valid JSON that is not an object, and
  // an object whose "objects" is not a list.
  for (const char* text : {"{", "[1]", "{\"objects\": 3}"}) {
    std::ofstream(bad) << text;
    try {
      ReadSceneDocument(bad);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      // The message has to name the file, so that whoever reads it knows which scene to mend.
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
  }
}

// One frame of an edit script: the pointer at a world point, what is typed, and the pointer.
struct Step {
  float x, y;
  // Several keys can share one frame and take effect in order: "qf" turns the piece and then
  // raises its force.
  std::string text;
  // A drag is written as a frame with pressed and held, then frames with held, then one with
  // released.
  bool pressed = false, held = false, released = false;
};

// Screen y runs downwards, so world y is subtracted: the point (1.5, 0.5) becomes pixel (720,
// 900). Flags are written only when set.
nlohmann::json ScreenFrame(const Step& s) {
  // The level camera: 8 units up from the centre, 120 pixels a unit on 1080x1920.
  nlohmann::json f = {{"x", 540 + s.x * 120}, {"y", 960 - s.y * 120}};
  if (!s.text.empty()) f["text"] = s.text;
  if (s.pressed) f["pressed"] = true;
  if (s.held) f["held"] = true;
  if (s.released) f["released"] = true;
  return f;
}

// Runs `pourly --edit 15` on a copy of the assets, with `pieces` added to the level, with the
// script, and returns the saved scene.
ojson EditLevelFifteen(const std::vector<Step>& steps, TempDir& dir,
                       const std::vector<ojson>& pieces = {}) {
  // The program saves into its assets folder, so it gets a copy and the shipped level stays as it
  // is.
  const auto assets = dir.path() / "assets";
  std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
  if (!pieces.empty()) {
    const auto level = assets / "scenes" / "15.json";
    ojson doc = ReadSceneDocument(level);
    for (const ojson& p : pieces) doc["objects"].push_back(p);
    // The stream is a temporary and closes with the statement, so the program started below reads
    // the complete file.
    std::ofstream(level) << doc.dump(1);
  }
  // The script opens with an empty frame, so the first step is played on the second frame.
  nlohmann::json frames = nlohmann::json::array({nlohmann::json::object()});
  for (const Step& s : steps) frames.push_back(ScreenFrame(s));
  const auto script = dir.path() / "edit.json";
  std::ofstream(script) << nlohmann::json{
      {"screen", {{"width", 1080}, {"height", 1920}}},
      {"frames", frames}}.dump();
  const auto run = testing::RunPourly("--headless --edit 15 --frames 3 --assets " +
                                      assets.string() + " --replay " + script.string() +
                                      " --data-dir " + (dir.path() / "data").string());
  // EXPECT is used because gtest's ASSERT macros return without a value, which a function
  // returning a scene cannot do.
  EXPECT_EQ(run.code, 0);
  return ReadSceneDocument(assets / "scenes" / "15.json");
}

// Returns the first object of that name, or null if there is none. The pointer leads into doc and
// is good only as long as doc lives.
const ojson* Named(const ojson& doc, const std::string& name) {
  for (const auto& o : doc["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

TEST(LevelEditorTest, EditScriptsChangeTheSavedLevel) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::function<void(const ojson& doc)> check;
  } cases[] = {
      {"a peg placed at the pointer",
       {{1.5f, 0.5f, "p"}, {0, 0, "o"}},
       [](const ojson& doc) {
         const ojson* peg = Named(doc, "Peg");
         ASSERT_TRUE(peg);
         EXPECT_EQ((*peg)["position"], ojson::parse("[1.5, 0.5]"));
       }},
      {"undo takes the peg back",
       {{1.5f, 0.5f, "p"}, {0, 0, "uo"}},
       [](const ojson& doc) { EXPECT_FALSE(Named(doc, "Peg")); }},
      {"a lava tap turned, then its force raised",
       {{-1, 2, "l"}, {0, 0, "qf"}, {0, 0, "o"}},
       [](const ojson& doc) {
         const ojson* tap = Named(doc, "Lava Tap");
         ASSERT_TRUE(tap);
         EXPECT_EQ((*tap)["rotation"], 15);
         EXPECT_EQ((*tap)["components"][0]["particleForce"], ojson::parse("[0, -12.5]"));
       }},
      {"a water tap made a lava tap",
       {{-1, 2, "t"}, {0, 0, "so"}},
       [](const ojson& doc) {
         // The added tap is looked up with a number after its name, in the same way as the second
         // mover and the second plank below.
         const ojson* tap = Named(doc, "Tap 2");
         ASSERT_TRUE(tap);
         EXPECT_EQ((*tap)["components"][0]["particlesState"], "LAVA");
       }},
      {"movers reach further and run faster or slower, across or turned to run up",
       {{0, 1, "m"}, {0, 0, "ak"}, {2, -2, "m"}, {0, 0, "yaj"}, {0, 0, "o"}},
       [](const ojson& doc) {
         // The first mover keeps its motion on x. The second is turned with "y" first, so its
         // reach and speed are on the y axis, and "j" slows it to 0.8 where "k" speeds the first
         // up to 1.2.
         for (const auto& [name, reach, speed] :
              {std::tuple{"Mover", "[1.25, 0, 0]", "[1.2, 0, 0]"},
               std::tuple{"Mover 2", "[0, 1.25, 0]", "[0, 0.8, 0]"}}) {
           const ojson* m = Named(doc, name);
           ASSERT_TRUE(m) << name;
           EXPECT_EQ((*m)["components"].back()["Distance"], ojson::parse(reach)) << name;
           EXPECT_EQ((*m)["components"].back()["MovementFrequency"], ojson::parse(speed)) << name;
         }
       }},
      {"a plank dragged, scaled and removed with a second one kept",
       {{0, 1, "b"},
        {0, 1, "", true, true},
        {1, 2, "", false, true},
        {1, 2, "", false, false, true},
        {1, 2, "]"},
        {-2, -1, "b"},
        {-2, -1, "x"},
        {0, 0, "o"}},
       [](const ojson& doc) {
         const ojson* plank = Named(doc, "Plank");
         ASSERT_TRUE(plank);
         // The plank was taken at (0, 1) and pulled by (1, 1), which leaves it at (1, 2). The "]"
         // key then scales x and y but not z.
         EXPECT_EQ((*plank)["position"], ojson::parse("[1, 2]"));
         EXPECT_EQ((*plank)["scale"], ojson::parse("[1.25, 1.25, 1]"));
         EXPECT_FALSE(Named(doc, "Plank 2"));
       }},
      {"a plank made longer along its length only, never past the largest scale",
       {{0, 1, "b"}, {0, 0, "..,"}, {0, 0, "......."}, {0, 0, "o"}},
       [](const ojson& doc) {
         const ojson* plank = Named(doc, "Plank");
         ASSERT_TRUE(plank);
         // 1.25 x 1.25 x 0.8 = 1.25, then six more steps reach 3.8; the seventh would pass 4
         const ojson& scale = (*plank)["scale"];
         // Six net factors of 1.25 give about 3.81 and a seventh would give about 4.77, so the
         // length has to stop between 3.7 and 4.
         EXPECT_GT(scale[0].get<double>(), 3.7);
         EXPECT_LE(scale[0].get<double>(), 4.0);
         EXPECT_EQ(scale[1], 1);
       }},
      {"the glass is moved but never removed",
       {{0, -5.6f, "g"}, {0, 0, "x"}, {0, 0, "o"}},
       [](const ojson& doc) {
         // "g" brings the level's one glass to the pointer, and the "x" that would remove another
         // piece leaves it there.
         const ojson* glass = Named(doc, "Glass");
         ASSERT_TRUE(glass);
         EXPECT_EQ((*glass)["position"], ojson::parse("[0, -5.6]"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty directory, because the recursive copy fails on files that already
    // exist.
    TempDir dir;
    // A failed ASSERT inside a check returns from that lambda only, so the remaining cases still
    // run.
    c.check(EditLevelFifteen(c.steps, dir));
  }
}

TEST(LevelEditorTest, SwingsAndPulsesReachFurtherAndRunFaster) {
  // Builds an object with a single motion component. Only "Small" gets a scale of its own, half
  // size, for the limit tested at the end.
  auto piece = [](const char* name, float x, float y, ojson motion) {
    ojson o = {{"name", name}, {"position", {x, y}}, {"components", ojson::array({motion})}};
    if (std::string(name) == "Small") o["scale"] = {0.5, 0.5, 1};
    return o;
  };
  const std::vector<ojson> pieces = {piece("Pulse", 0, 1.5f,
                                           {{"type", "TrignometricScale"},
                                            {"ScaleLimit", {0.5, 0.5, 0}},
                                            {"ScaleFrequency", {2.4, 2.4, 0}}}),
                                     piece("Swing", -1, -3.5f,
                                           {{"type", "TrignometricRotation"},
                                            {"AngleLimit", {0, 0, 30}},
                                            {"RotationFrequency", {0, 0, 1}}}),
                                     piece("Small", 1.5f, 3,
                                           {{"type", "TrignometricScale"},
                                            {"ScaleLimit", {0.4, 0.4, 0}},
                                            {"ScaleFrequency", {2, 2, 0}}})};
  // Pressing and releasing at the same point selects the piece without dragging it; the keys
  // follow in a frame of their own.
  auto pick = [](float x, float y, const char* keys) {
    return std::vector<Step>{{x, y, "", true, true}, {x, y, "", false, false, true}, {x, y, keys}};
  };
  std::vector<Step> steps;
  // "Small" is slowed before its reach is raised, so the changed speed proves that it was selected
  // even though the reach stays the same.
  for (const auto& part : {pick(0, 1.5f, "aj"), pick(-1, -3.5f, "ak"), pick(1.5f, 3, "ja")})
    steps.insert(steps.end(), part.begin(), part.end());
  steps.push_back({0, 0, "o"});
  TempDir dir;
  const ojson doc = EditLevelFifteen(steps, dir, pieces);
  // Returns a copy of the first component. The name must exist in the scene, as the result of
  // Named is not tested for null.
  auto motion = [&](const char* name) { return (*Named(doc, name))["components"][0]; };
  // a pulse grows on both axes alike; a swing in the plane turns about z alone
  EXPECT_EQ(motion("Pulse")["ScaleLimit"], ojson::parse("[0.6, 0.6, 0]"));
  // Numbers are compared exactly, so the saved value must read back as 2.2 without the tail that
  // 2.4 - 0.2 leaves in floating point.
  EXPECT_EQ(motion("Pulse")["ScaleFrequency"], ojson::parse("[2.2, 2.2, 0]"));
  EXPECT_EQ(motion("Swing")["AngleLimit"], ojson::parse("[0, 0, 35]"));
  EXPECT_EQ(motion("Swing")["RotationFrequency"], ojson::parse("[0, 0, 1.2]"));
  // picked and slowed, but a pulse as large as the half-size piece would turn it inside out
  EXPECT_EQ(motion("Small")["ScaleFrequency"], ojson::parse("[1.8, 1.8, 0]"));
  EXPECT_EQ(motion("Small")["ScaleLimit"], ojson::parse("[0.4, 0.4, 0]"));
}

TEST(LevelEditorTest, PlayingTheLevelRecordsTheWinningStrokesWithTheirStars) {
  TempDir dir;
  const auto assets = dir.path() / "assets";
  std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
  const nlohmann::json shipped = nlohmann::json::parse(FileText(kAssets / "solutions" / "15.json"));
  // After the empty first frame, "r" starts playing the level, and the shipped solution's frames
  // follow as the player's strokes.
  nlohmann::json frames = nlohmann::json::array({nlohmann::json::object(), {{"text", "r"}}});
  for (const auto& f : shipped["frames"]) frames.push_back(f);
  // The empty frames give the poured drops time to reach the glass and the level time to end.
  for (int i = 0; i < 400; ++i) frames.push_back(nlohmann::json::object());
  const auto script = dir.path() / "play.json";
  // The screen size is taken from the shipped solution because its pointer positions are pixels on
  // that screen.
  std::ofstream(script) << nlohmann::json{{"screen", shipped["screen"]}, {"frames", frames}}.dump();
  const auto data = " --data-dir " + (dir.path() / "data").string();
  ASSERT_EQ(testing::RunPourly("--headless --edit 15 --frames 5 --assets " + assets.string() +
                               " --replay " + script.string() + data)
                .code,
            0);
  // The recording replaces the solution in the copied assets, so the later runs use the new one.
  const auto recorded = assets / "solutions" / "15.json";
  const auto promise = nlohmann::json::parse(FileText(recorded));
  EXPECT_EQ(promise["expect"]["stars"], 3);
  // and pinned, with its trace, as --check-levels wants it
  EXPECT_EQ(promise["expect"]["state"].get<std::string>().size(), 16u) << promise["expect"];
  EXPECT_EQ(testing::RunPourly("--check-levels --scene 15 --assets " + assets.string()).code, 0);
  // The recording is a replay of the level that wins it again.
  const auto run = testing::RunPourly("--headless --scene 15 --assets " + assets.string() +
                                      " --replay " + recorded.string() + data);
  // Parsing empty output would throw, so a run that printed nothing is reported here first.
  ASSERT_FALSE(run.out.empty());
  const auto summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["result"], "won");
  EXPECT_EQ(summary["stars"], 3);
}

TEST(LevelEditorTest, AnEditNotSavedLeavesTheFileAsItWas) {
  TempDir dir;
  const ojson before = ReadSceneDocument(kAssets / "scenes" / "15.json");
  // The script places a peg and types "x" but never "o". The scenes are compared as documents, key
  // order included.
  EXPECT_EQ(EditLevelFifteen({{1.5f, 0.5f, "p"}, {0, 0, "x"}}, dir), before);
}

}  // namespace
}  // namespace pourly
