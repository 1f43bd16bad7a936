/*
 * Builds small scenes as lists of root objects, put together by chained calls on Object and handed
 * back by value. Components refer to other objects by absolute paths such as "/Canvas/Pen" written
 * into their fields, so renaming or re-parenting an object means changing the paths that name it
 * as well. The scene functions load nothing themselves; the build settings come separately, from
 * TestBuild's fixed tag and layer lists or from GameOptions, which reads the build list on disk.
 */
#include "kit/level_scenes.h"

namespace pourly::kit {
namespace {

Object Ui(const char* name, Vec2 at, Json component) {
  // The chain works on a temporary that ends with this statement, so the result has to leave by
  // value; std::move lets it be moved out.
  return std::move(Object(name).At(at).With(std::move(component)));
}

// The generator starts disabled, which is what makes the tap closed. A scene using it also needs a
// root object named Fluid, because the generator's parent path is "/Fluid".
Object ClosedTap(const char* name, Vec2 at) {
  return std::move(
      Object(name)
          .Tagged("Interactive")
          .At(at)
          .With(Component("ParticleGenerator", {{"enabled", false}, {"particlesParent", "/Fluid"}}))
          .With(Component("AudioSource", {{"clip", "pour.ogg"}, {"playOnAwake", false}})));
}

}  // namespace

BuildConfig TestBuild(std::vector<std::string> scenes) {
  Json j;
  j["scenes"] = std::move(scenes);
  j["tags"] = {"Interactive",     "GlassParent",  "Obstacle", "Hint",
               "DynamicParticle", "InGlassWater", "Hot",      "Player"};
  // A name's position is its layer number, so all 32 slots are kept and the unnamed ones stay
  // empty strings; dropping them would renumber UI and Gas.
  std::vector<std::string> layers(32);
  layers[0] = "Default";
  layers[2] = "Ignore Raycast";
  layers[5] = "UI";
  layers[8] = "Gas";
  j["layers"] = layers;
  return BuildConfig::FromJson(j, "test build");
}

// The list is read from disk on each call, under the assets folder EngineOptions starts with, so
// edits to build.json reach the tests using this but not those on TestBuild.
EngineOptions GameOptions() {
  EngineOptions options;
  options.build = BuildConfig::Load(options.assets / "build.json");
  return options;
}

Object Keeper(const std::string& nameEntry) {
  Json fields{{"GOPanel", "/Keeper/Retry"}};
  // Without a name entry the key is left out altogether, instead of being written as an empty
  // path.
  if (!nameEntry.empty()) fields["EnterName"] = nameEntry;
  return std::move(Object("Keeper")
                       .With(Component("CHeckScoreEligibility", std::move(fields)))
                       .Child(Object("Retry").Inactive()));
}

// Measured from the glass, its floor spans y -1.1 to -0.9, the fill trigger -0.8 to 0.8 and the
// out trigger 1.3 to 1.7. The triggers therefore never overlap, and a body between 0.8 and 1.3 can
// be in neither. The static body keeps the glass in place.
std::vector<Object> GlassLevel() {
  Object complete("LevelComplete");
  complete.Inactive();
  // Each star is hidden in its own right as well as by the panel, so activating the panel alone
  // does not bring up the stars.
  for (int i = 1; i <= 3; ++i) complete.Child(Object("Star" + std::to_string(i)).Inactive());
  return {
      std::move(Object("Camera")
                    .Tagged("MainCamera")
                    .With(Component("Camera"))
                    .With(Component("AudioSource", {{"clip", "win.ogg"}, {"playOnAwake", false}}))
                    .Child(Object("Sparkles").With(Component("ParticleSystem")))),
      Keeper(),
      std::move(Object("Controller")
                    .With(Component("GameManager", {{"SurpriseGlass", "glass_surprised"},
                                                    {"HappyGlass", "glass_happy"},
                                                    {"PenCapacity", "/Canvas/Pen"},
                                                    {"LevComp", "/Canvas/LevelComplete"}}))),
      std::move(Object("Canvas")
                    .With(Component("Canvas"))
                    .Child(Object("Pen").With(Component("Slider", {{"value", 1}})))
                    .Child(complete)),
      std::move(Object("Glass")
                    .Tagged("GlassParent")
                    .With(Body({{"bodyType", "Static"}}))
                    .With(Box({2, 0.2f}, {{"offset", {0, -1}}}))
                    .Child(Object("Face").With(
                        Component("SpriteRenderer", {{"sprite", "glass_neutral"}})))
                    .Child(Object("Fill")
                               .With(Box({1.6f, 1.6f}, {{"isTrigger", true}}))
                               .With(Component("GlassFill")))
                    .Child(Object("Out")
                               .At({0, 1.5f})
                               .With(Box({1.6f, 0.4f}, {{"isTrigger", true}}))
                               .With(Component("GlassOut")))),
  };
}

// The taps sit at y 4.5, just inside the camera's upper edge at 5. Below y 0 the obstacle spans
// -1.3 to -0.7 and the glass -3.5 to -2.5, leaving 0.75 down to the ground's top at -4.25. Hints
// carry no collider, so they do not block the drawing space they stand in. Moving any of these can
// invalidate tests that draw or tap at fixed points.
std::vector<Object> ControllerLevel() {
  return {
      std::move(Object("Camera")
                    .Tagged("MainCamera")
                    .At({0, 0}, -10)
                    .With(Component("Camera", {{"orthographicSize", 5}}))),
      std::move(Object("EventSystem").With(Component("EventSystem"))),
      Keeper(),
      std::move(Object("Level").With(Component("GameManager", {{"lineColor", "#ff0000"},
                                                               {"lineMaterial", "TestLine"},
                                                               {"Pencil", "/Pencil"},
                                                               {"PenCapacity", "/Canvas/Pen"},
                                                               {"PenPercent", "/Canvas/Percent"},
                                                               {"Star1", "/Canvas/Star1"},
                                                               {"Star2", "/Canvas/Star2"},
                                                               {"Star3", "/Canvas/Star3"},
                                                               {"LevComp", "/Canvas/Done"}}))),
      std::move(Object("Pencil").With(Component(
          "TrignometricRotation", {{"AngleLimit", {0, 0, 10}}, {"RotationFrequency", {0, 0, 8}}}))),
      std::move(
          Object("Glass").Tagged("GlassParent").At({0, -3}).With(Body()).With(Box({1.5f, 1}))),
      std::move(Object("Obstacle")
                    .Tagged("Obstacle")
                    .At({-1.5f, -1})
                    .With(Body())
                    .With(Box({0.6f, 0.6f}))),
      std::move(Object("Ground").At({0, -4.5f}).With(Box({6, 0.5f}))),
      ClosedTap("Tap1", {-2, 4.5f}),
      ClosedTap("Tap2", {2, 4.5f}),
      std::move(Object("Hint1").Tagged("Hint").At({1, 1})),
      std::move(Object("Hint2").Tagged("Hint").At({1, 2})),
      Object("Fluid"),
      std::move(Object("Canvas")
                    .With(Component("Canvas"))
                    .Child(Ui("Pen", {0, 900},
                              Component("Slider", {{"minValue", 0},
                                                   {"maxValue", 1},
                                                   {"value", 1},
                                                   {"interactable", false},
                                                   {"size", {500, 40}}})))
                    .Child(Ui("Percent", {400, 900},
                              Component("Text", {{"text", "100 %"}, {"size", {150, 60}}})))
                    .Child(Ui("Star1", {-100, 800}, Component("Image", {{"size", {80, 80}}})))
                    .Child(Ui("Star2", {0, 800}, Component("Image", {{"size", {80, 80}}})))
                    .Child(Ui("Star3", {100, 800}, Component("Image", {{"size", {80, 80}}})))
                    .Child(Object("Done").Inactive())
                    .Child(Ui("Button", {0, -700}, Component("Button", {{"size", {200, 200}}})))),
  };
}

// Buttons are named by their number from 1, and that name also ends the path each button's click
// is sent to: button 2 targets "/Canvas/Grid/2", itself. A count of zero gives an empty grid.
std::vector<Object> LevelMenu(int buttons) {
  Object grid("Grid");
  grid.With(Component("LevelCounter"));
  for (int n = 1; n <= buttons; ++n) {
    const std::string name = std::to_string(n);
    Object stars("Stars");
    // The scale is set on the parent, so the three stars under it inherit the half size.
    stars.Scaled(0.5f);
    for (int i = 1; i <= 3; ++i) stars.Child(Object("Star" + std::to_string(i)));
    Json press{{"target", "/Canvas/Grid/" + name},
               {"component", "LockedLevels"},
               {"operation", "LevelMenu"}};
    // Json::array states outright that onClick is a list of one entry; bare braces around a single
    // JSON value can be read as a copy of that value.
    grid.Child(Object(name)
                   .With(Component("Button", {{"onClick", Json::array({press})}}))
                   .With(Component("LockedLevels"))
                   .Child(Object("Label").With(Component("Text")))
                   .Child(stars)
                   .Child(Object("Lock")));
  }
  return {std::move(Object("Canvas").With(Component("Canvas")).Child(grid))};
}

std::vector<Object> TitledLevel() {
  return {std::move(Object("Title").With(Component("Text")).With(Component("LevelTextSet")))};
}

// Slider, Swing and Pulse start away from the default pose, at (1, 2), 10 degrees and scale 2, so
// motion that ignored the starting pose would give different numbers. Slider's x and y also differ
// in both distance and frequency, which shows up swapped axes.
std::vector<Object> ObstaclePaths() {
  return {
      std::move(Object("Slider").At({1, 2}).With(
          Component("TrignometricMovement",
                    {{"Distance", {2, 1, 0}}, {"MovementFrequency", {1.5, 0.5, 0}}}))),
      std::move(Object("Swing").Turned(10).With(Component(
          "TrignometricRotation", {{"AngleLimit", {0, 0, 30}}, {"RotationFrequency", {0, 0, 2}}}))),
      std::move(Object("Pulse").Scaled(2).With(Component(
          "TrignometricScale", {{"ScaleLimit", {0.5, 0.25, 0}}, {"ScaleFrequency", {3, 3, 0}}}))),
      std::move(Object("Spin").With(Component("Rotate"))),
  };
}

}  // namespace pourly::kit
