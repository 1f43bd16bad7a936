/*
 * Edits a level as a JSON document and shows it by building game objects from that document again
 * after a change. BeforeUpdate drives it: Begin loads the files once, EditStep turns keys and
 * pointer into edits of doc_, and PlayStep records the pointer while the saved level really runs.
 * An edit puts a copy of doc_ on undo_ before it calls Rebuild, which falls back on that copy when
 * the scene reader refuses the result. The selection is an index into the document's objects, not
 * into shown_, so inserting and removing must keep it in step.
 */
#include "app/level_editor.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/pin_level.h"
#include "app/scene_writer.h"
#include "level/glass_fill.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace pourly {
namespace {

using ojson = nlohmann::ordered_json;

constexpr float kPickReach = 1.2f;  // world units from an object's origin
// The refusal messages in Scale, Force and Mover spell these bounds out by hand, so the two change
// together.
constexpr float kMinScale = 0.25f, kMaxScale = 4.0f;
constexpr float kMinForce = 1.0f, kMaxForce = 2000.0f;
constexpr float kMinSpeed = 0.2f, kMaxSpeed = 5.0f;

// The behaviours that move a piece along a repeating path, with the fields of their reach
// (units, degrees or scale) and speed, and the step and bounds of a reach key.
struct Motion {
  const char* type;
  const char* kind;  // as the status line names it
  // Both name JSON fields of the component that hold one number per axis.
  const char* reach;
  const char* speed;
  float step, minReach, maxReach;
  bool underOwnScale = false;  // a pulse as large as the piece's scale turns it inside out
};
constexpr Motion kMotions[] = {
    {"TrignometricMovement", "mover", "Distance", "MovementFrequency", 0.25f, 0.1f, 4.0f},
    {"TrignometricTanMovement", "mover", "Distance", "MovementFrequency", 0.25f, 0.1f, 4.0f},
    {"TrignometricRotation", "swing", "AngleLimit", "RotationFrequency", 5.0f, 1.0f, 180.0f},
    {"TrignometricScale", "pulse", "ScaleLimit", "ScaleFrequency", 0.1f, 0.05f, 2.0f, true},
};

// Pieces a key places, by the name of their pattern in the palette.
struct Piece {
  char key;
  const char* name;
};
constexpr Piece kPieces[] = {{'t', "Tap"},  {'l', "Lava Tap"}, {'p', "Peg"},  {'b', "Plank"},
                             {'w', "Wall"}, {'h', "Heat"},     {'m', "Mover"}};

// Objects of a level that are its frame, not its pieces: never picked, never shown edited.
bool IsFrame(const ojson& o) {
  // Names are compared whole: a placed "Wall" or "Wall 2" can be picked, while "Wall Left" cannot.
  static const char* const kFrame[] = {"Main Camera", "Background", "EventSystem", "Level",
                                       "Ground",      "Wall Left",  "Wall Right",  "Hint",
                                       "Fluid",       "Pencil"};
  const std::string name = o.value("name", "");
  if (o.contains("template")) return true;
  for (const char* f : kFrame)
    if (name == f) return true;
  return false;
}

// Left out of the picture while editing: the controller (it would take the pointer) and its
// pencil, the copies of the level's UI and the lesson boards over the field.
bool Shown(const ojson& o) {
  if (o.contains("template")) return false;
  const std::string name = o.value("name", "");
  if (name == "Level" || name == "EventSystem" || name == "Pencil") return false;
  for (const auto& c : o.value("components", ojson::array()))
    if (c.value("type", "") == "Canvas") return false;
  return true;
}

// Numbers as the generator writes them: three decimals, whole numbers without a point.
ojson R3(double v) {
  // 0.12345 becomes 0.123, and 2.0004 becomes the integer 2. The integer branch also turns
  // -0.0004, which rounds to minus zero, into a plain 0.
  const double r = std::round(v * 1000) / 1000;
  if (r == std::floor(r) && std::fabs(r) < 1e6) return static_cast<long long>(r);
  return r;
}

// A mover's per-axis field as three numbers (x, y, z), missing ones 0; a mover without the
// field at all runs along x.
ojson Axes(const ojson& mover, const char* field) {
  ojson v = mover.value(field, ojson::array({1, 0, 0}));
  while (v.size() < 3) v.push_back(0);
  return v;
}

// The first component in document order that has one of the types. The pointer leads into `o`, so
// it is good only until the object or its component list is replaced.
ojson* ComponentOf(ojson& o, std::initializer_list<const char*> types) {
  if (!o.contains("components")) return nullptr;
  for (auto& c : o["components"])
    for (const char* t : types)
      if (c.value("type", "") == t) return &c;
  return nullptr;
}

// The first behaviour of `o` that moves it along a path, and which one it is; null if none.
ojson* MotionOf(ojson& o, const Motion** motion) {
  // The order of kMotions decides: a piece with both a mover and a swing is edited as a mover,
  // wherever the two stand in its component list.
  for (const Motion& m : kMotions)
    if (ojson* c = ComponentOf(o, {m.type})) {
      *motion = &m;
      return c;
    }
  return nullptr;
}

Vec2 PositionOf(const ojson& o) {
  const ojson p = o.value("position", ojson::array({0, 0}));
  return {p.size() > 0 ? p[0].get<float>() : 0, p.size() > 1 ? p[1].get<float>() : 0};
}

// A third number survives the move: [1, 2, 5] put at (3, 4) becomes [3, 4, 5].
void SetPosition(ojson& o, Vec2 at) {
  ojson p = o.value("position", ojson::array({0, 0}));
  while (p.size() < 2) p.push_back(0);
  p[0] = R3(at.x);
  p[1] = R3(at.y);
  o["position"] = p;
}

// Begin takes the first root as the board and the last as the selection outline, so a new root
// belongs between them. ShowStatus and EditStep find "Status" and "Command" by name.
const char* const kUi = R"({"objects": [
 {"name": "Editor", "components": [{"type": "Canvas", "sortOrder": 10}], "children": [
  {"name": "Board", "position": [0, 860], "components": [{"type": "Image", "sprite": "",
   "size": [1080, 200], "color": [0.1, 0.12, 0.18, 0.85], "raycastTarget": false}]},
  {"name": "Status", "position": [0, 860], "components": [{"type": "Text", "text": "",
   "fontSize": 28, "color": "#FFFFFF", "size": [1050, 190]}]},
  {"name": "Command", "position": [-530, -950], "components": [{"type": "InputField",
   "size": [8, 8], "fontSize": 8, "backgroundColor": [0, 0, 0, 0]}]}]},
 {"name": "Editor Selection", "components": [{"type": "LineRenderer", "startWidth": 0.06,
  "endWidth": 0.06, "startColor": "#FF3CAC", "endColor": "#FF3CAC", "sortingOrder": 30}]}
]})";

}  // namespace

// Just notes what to edit. The files are read by Begin in the next BeforeUpdate, so an unreadable
// level is reported there and not to the caller.
void LevelEditor::Open(std::string level, std::filesystem::path assets) {
  level_ = std::move(level);
  assets_ = std::move(assets);
  mode_ = Mode::kStarting;
}

std::filesystem::path LevelEditor::ScenePath() const {
  return assets_ / "scenes" / (level_ + ".json");
}

void LevelEditor::BeforeUpdate() {
  if (mode_ == Mode::kClosed) return;
  InputState& input = Engine::current().input();
  // Begin changes mode_ to editing or, on failure, to closed. The mode is therefore tested afresh
  // below, and editing starts in this same frame.
  if (mode_ == Mode::kStarting) Begin();
  if (mode_ == Mode::kEditing)
    EditStep(input);
  else if (mode_ == Mode::kPlaying)
    PlayStep(input);
}

void LevelEditor::Begin() {
  Engine& engine = Engine::current();
  // Both documents are read before the engine is touched, so a failure leaves the running scene as
  // it was.
  try {
    doc_ = ReadSceneDocument(ScenePath());
    palette_ = ReadSceneDocument(assets_ / "resources" / "EditorPalette.json");
  } catch (const std::exception& e) {
    message_ = e.what();
    Log::Error(std::string("editor: ") + e.what());
    mode_ = Mode::kClosed;
    return;
  }
  for (GameObject* root : engine.rootObjects())
    if (!root->isKept()) engine.Destroy(root);
  std::vector<GameObject*> ui = engine.LoadObjects(nlohmann::json::parse(kUi), "the editor");
  // The board and the outline must outlive the LoadScene in Play, and being kept also spares them
  // when the other roots are destroyed.
  for (GameObject* o : ui) engine.DontDestroyOnLoad(o);
  ui_ = ui.front();
  selection_ = ui.back();
  // Time stands still while editing, so that movers and water do not carry the pieces away from
  // where the document has them. Play sets it running again.
  Time::SetTimeScale(0);
  mode_ = Mode::kEditing;
  message_ = "editing level " + level_ + ": press on a piece to pick it, type a key to act";
  Rebuild();
}

// Throws away the shown objects and builds them anew from doc_. Callers set message_ first,
// because a successful build ends by showing it. Objects that Shown leaves out make shown_ shorter
// than the document, so the indices of the two do not match.
void LevelEditor::Rebuild() {
  Engine& engine = Engine::current();
  for (GameObject* o : shown_) engine.Destroy(o);
  shown_.clear();
  nlohmann::json display = {{"objects", nlohmann::json::array()}};
  for (const auto& o : doc_["objects"])
    if (Shown(o)) display["objects"].push_back(nlohmann::json::parse(o.dump()));
  try {
    shown_ = engine.LoadObjects(display, level_ + ".json (editing)");
  } catch (const std::exception& e) {
    // A change the scene reader refuses is taken back at once.
    message_ = std::string("refused: ") + e.what();
    // The top of undo_ is the document before the refused change. Trying again with it takes one
    // entry off each time, so the recursion ends at the latest when undo_ is empty.
    if (!undo_.empty()) {
      doc_ = undo_.back();
      undo_.pop_back();
      Rebuild();
    }
    return;
  }
  ShowStatus();
}

// Null when nothing is selected or when the list has become shorter than the index. The pointer
// leads into doc_, so ask again after doc_ is assigned or its list grows or shrinks.
ojson* LevelEditor::Selected() {
  auto& objects = doc_["objects"];
  if (selected_ < 0 || selected_ >= static_cast<int>(objects.size())) return nullptr;
  return &objects[static_cast<size_t>(selected_)];
}

void LevelEditor::ShowStatus() {
  std::ostringstream s;
  s << "Level " << level_
    << "   t l p b w h m place   g glass   q e turn   [ ] scale   , . length\n"
    << "x remove   f v force   s water/lava   a z reach   k j speed   y path   u undo   o save   r "
       "play\n";
  if (const ojson* o = Selected()) {
    const Vec2 p = PositionOf(*o);
    s << o->value("name", "?") << " at " << R3(p.x).dump() << ", " << R3(p.y).dump();
    if (o->contains("rotation")) s << ", turned " << (*o)["rotation"].dump();
    if (o->contains("scale")) {
      const ojson& scale = (*o)["scale"];
      // A scale of [2, 2, 1] reads "scale 2", and [2, 1, 1] reads "scale 2 by 1".
      s << ", scale "
        << (scale[0] == scale[1] ? scale[0].dump() : scale[0].dump() + " by " + scale[1].dump());
    }
    // ComponentOf and MotionOf take an object they could change, and `o` is const here, so they
    // get a copy.
    ojson copy = *o;
    if (const ojson* g = ComponentOf(copy, {"ParticleGenerator"}))
      s << ", force " << g->value("particleForce", ojson::array()).dump() << ", "
        << g->value("particlesState", "WATER");
    const Motion* motion = nullptr;
    if (const ojson* m = MotionOf(copy, &motion))
      s << ", " << motion->kind << " reach " << m->value(motion->reach, ojson::array()).dump()
        << ", speed " << m->value(motion->speed, ojson::array()).dump();
    s << "\n";
  } else {
    s << "nothing selected\n";
  }
  s << message_;
  if (ui_)
    if (Transform* t = ui_->transform().Find("Status"))
      if (Text* text = t->gameObject().GetComponent<Text>()) text->text = s.str();
  if (selection_)
    if (LineRenderer* line = selection_->GetComponent<LineRenderer>()) {
      // Cleared first, so the outline disappears when nothing is selected. The first corner is
      // repeated as the fifth point to close the square, whose size does not follow the piece's
      // scale.
      line->points.clear();
      if (const ojson* o = Selected()) {
        const Vec2 c = PositionOf(*o);
        const float r = 0.7f;
        line->points = {{c.x - r, c.y - r, 0},
                        {c.x + r, c.y - r, 0},
                        {c.x + r, c.y + r, 0},
                        {c.x - r, c.y + r, 0},
                        {c.x - r, c.y - r, 0}};
      }
    }
}

void LevelEditor::EditStep(InputState& input) {
  Engine& engine = Engine::current();
  const Vec2 world =
      Camera::ScreenToWorld(input.position, {0, 0}, 8.0f, input.screenWidth, input.screenHeight);
  // Delete comes as a key and not as typed text, so it does not pass through Command; the edit is
  // the same as that of x.
  if (input.keyPressed(Key::Delete)) Change(&LevelEditor::Remove, "removed");
  // Taken out of the input before the commands run, so that whatever reads the input later in the
  // frame does not get the same characters.
  const std::string typed = input.text;
  input.text.clear();
  for (char c : typed) Command(c, world);
  if (input.pressed) {
    Select(world);
    if (const ojson* o = Selected()) {
      dragging_ = true;
      dragMoved_ = false;
      // The offset from pointer to origin keeps the piece from jumping to the pointer. A piece at
      // (2, 1) pressed at (2.5, 1) gives (-0.5, 0); with the pointer dragged to (4, 1) it stands
      // at (3.5, 1).
      grab_ = PositionOf(*o) - world;
    }
  } else if (input.held && dragging_) {
    if (ojson* o = Selected(); o && (PositionOf(*o) - grab_ - world).magnitude() > 1e-4f) {
      // One copy per drag, taken at its first real movement: a single undo takes back the whole
      // drag, and a press that only picks leaves no undo step.
      if (!dragMoved_) undo_.push_back(doc_);
      dragMoved_ = true;
      SetPosition(*Selected(), world + grab_);
      message_ = "moved";
      Rebuild();
    }
  }
  if (input.released) dragging_ = false;
  // The pointer and the keys were the editor's; nothing under it acts on them.
  input.pressed = input.held = input.released = false;
  input.keys.clear();
  // Repeated every frame, so that the command field is selected again whatever the press did.
  if (ui_)
    if (Transform* t = ui_->transform().Find("Command"))
      engine.system<UiSystem>().SetSelected(&t->gameObject());
}

// Picks the object whose origin is nearest, if it is closer than kPickReach; its drawn size plays
// no part. At equal distance the earlier object wins. Finding none clears the selection, which is
// how a press on empty ground deselects.
void LevelEditor::Select(Vec2 at) {
  int best = -1;
  float bestDistance = kPickReach;
  const auto& objects = doc_["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    if (IsFrame(objects[i]) || !objects[i].contains("position")) continue;
    const float d = (PositionOf(objects[i]) - at).magnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  selected_ = best;
  message_ = best < 0 ? "nothing to pick here" : "picked";
  ShowStatus();
}

// Looks the key up among the pieces, then the actions, then the switch, so a letter used twice
// only reaches the first. Case counts: 'T' is not 't'. The help text in ShowStatus is written
// separately and needs any new key as well.
void LevelEditor::Command(char key, Vec2 at) {
  struct Action {
    char key;
    Edit edit;
    const char* done;
  };
  static const Action kActions[] = {{'q', &LevelEditor::TurnLeft, "turned left"},
                                    {'e', &LevelEditor::TurnRight, "turned right"},
                                    {']', &LevelEditor::Grow, "scaled up"},
                                    {'[', &LevelEditor::Shrink, "scaled down"},
                                    {'.', &LevelEditor::Longer, "made longer"},
                                    {',', &LevelEditor::Shorter, "made shorter"},
                                    {'x', &LevelEditor::Remove, "removed"},
                                    {'f', &LevelEditor::Stronger, "force up"},
                                    {'v', &LevelEditor::Weaker, "force down"},
                                    {'s', &LevelEditor::ToggleState, "state changed"},
                                    {'a', &LevelEditor::Wider, "reach up"},
                                    {'z', &LevelEditor::Narrower, "reach down"},
                                    {'k', &LevelEditor::Faster, "speed up"},
                                    {'j', &LevelEditor::Slower, "speed down"},
                                    {'y', &LevelEditor::TurnPath, "path turned"}};
  for (const Piece& p : kPieces)
    if (p.key == key) return Place(p.name, at);
  for (const Action& a : kActions)
    if (a.key == key) return Change(a.edit, a.done);
  switch (key) {
    case 'g':
      return MoveGlass(at);
    case 'u':
      return Undo();
    case 'o':
      return Save();
    case 'r':
      return Play();
    default:
      message_ = std::string("no key '") + key + "': see the keys above";
      ShowStatus();
  }
}

void LevelEditor::Place(const std::string& piece, Vec2 at) {
  const auto& patterns = palette_["objects"];
  auto it = std::find_if(patterns.begin(), patterns.end(),
                         [&](const ojson& o) { return o.value("name", "") == piece; });
  if (it == patterns.end()) {
    message_ = "the palette has no \"" + piece + "\"";
    return ShowStatus();
  }
  ojson o = *it;
  auto& objects = doc_["objects"];
  auto taken = [&](const std::string& n) {
    return std::any_of(objects.begin(), objects.end(),
                       [&](const ojson& x) { return x.value("name", "") == n; });
  };
  std::string name = piece;
  // Names stay unique in the level: with "Peg" and "Peg 2" there, the next is "Peg 3". A number
  // freed by a removal is used again.
  for (int i = 2; taken(name); ++i) name = piece + " " + std::to_string(i);
  o["name"] = name;
  SetPosition(o, at);
  // Before the hint and the fluid, where the generator puts a level's pieces.
  auto before = std::find_if(objects.begin(), objects.end(), [](const ojson& x) {
    const std::string n = x.value("name", "");
    return n == "Hint" || n == "Fluid";
  });
  undo_.push_back(doc_);
  // Kept as a number because inserting can invalidate the iterator. Without a hint or a fluid it
  // equals the size of the list, and the piece goes to the end.
  const auto index = before - objects.begin();
  objects.insert(objects.begin() + index, o);
  selected_ = static_cast<int>(index);
  message_ = "placed " + name;
  Rebuild();
}

// The glass is known by its tag, not by its name, and the first one found is moved. The undo copy
// is made only then, so a level without a glass gains no empty undo step.
void LevelEditor::MoveGlass(Vec2 at) {
  auto& objects = doc_["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].value("tag", "") != "GlassParent") continue;
    undo_.push_back(doc_);
    SetPosition(objects[i], at);
    selected_ = static_cast<int>(i);
    message_ = "the glass moved";
    return Rebuild();
  }
  message_ = "this level has no glass";
  ShowStatus();
}

// Runs one edit on the selected piece as a whole or not at all. An edit that returns false has set
// message_ itself; its changes are put back and undo_ stays as it was.
void LevelEditor::Change(Edit edit, const char* done) {
  ojson* o = Selected();
  if (!o) {
    message_ = "pick something first: press on it";
    return ShowStatus();
  }
  ojson before = doc_;
  if (!(this->*edit)(*o)) {  // the edit said why it refused
    doc_ = std::move(before);
    return ShowStatus();
  }
  // Must be on undo_ before Rebuild, which takes it off again if the scene reader refuses the
  // edited document.
  undo_.push_back(std::move(before));
  message_ = done;
  Rebuild();
}

void LevelEditor::Undo() {
  if (undo_.empty()) {
    message_ = "nothing to undo";
    return ShowStatus();
  }
  // The document given up here is not kept, so an undo cannot itself be taken back.
  doc_ = undo_.back();
  undo_.pop_back();
  // Undoing a placement can leave the index past the end of the shorter list.
  if (!Selected()) selected_ = -1;
  message_ = "undone";
  Rebuild();
}

bool LevelEditor::Turn(ojson& o, float degrees) {
  double r = o.value("rotation", 0.0) + degrees;
  // Wraps the angle into the range from -180 to 180: 170 turned by 15 is 185, then 725, whose
  // remainder by 360 is 5, giving -175. Adding 540 and not 180 keeps the remainder from going
  // negative for angles down to -540.
  r = std::fmod(r + 540.0, 360.0) - 180.0;
  o["rotation"] = R3(r);
  return true;
}

bool LevelEditor::Scale(ojson& o, float alongX, float alongY) {
  if (o.value("tag", "") == "GlassParent") {
    message_ = "the glass keeps its size";
    return false;
  }
  ojson s = o.value("scale", ojson::array({1, 1, 1}));
  const double x = s[0].get<double>() * alongX, y = s[1].get<double>() * alongY;
  // Both axes are tested before anything is written, so a piece never grows along just one because
  // the other hit its bound. With factors of 2, [3, 1, 1] would reach 6 and is refused whole.
  if (std::min(x, y) < kMinScale || std::max(x, y) > kMaxScale) {
    message_ = "the scale stays between 0.25 and 4";
    return false;
  }
  o["scale"] = ojson::array({R3(x), R3(y), 1});
  return true;
}

bool LevelEditor::Remove(ojson& o) {
  if (o.value("tag", "") == "GlassParent") {
    message_ = "a level needs its glass: move it with g instead";
    return false;
  }
  // `o` refers to the erased element, so it must not be used after this. The index would now mean
  // the next piece, hence the reset.
  doc_["objects"].erase(static_cast<size_t>(selected_));
  selected_ = -1;
  return true;
}

bool LevelEditor::Force(ojson& o, float factor) {
  ojson* g = ComponentOf(o, {"ParticleGenerator"});
  if (!g) {
    message_ = "only a tap has a force";
    return false;
  }
  ojson f = g->value("particleForce", ojson::array({0, -10}));
  // One factor for both parts keeps the direction of the pour, and the bounds apply to the length:
  // [30, -40] doubled is [60, -80], a force of 100.
  const double x = f[0].get<double>() * factor, y = f[1].get<double>() * factor;
  const double size = std::hypot(x, y);
  if (size < kMinForce || size > kMaxForce) {
    message_ = "a tap's force stays between 1 and 2000";
    return false;
  }
  (*g)["particleForce"] = ojson::array({R3(x), R3(y)});
  return true;
}

bool LevelEditor::ToggleState(ojson& o) {
  ojson* g = ComponentOf(o, {"ParticleGenerator"});
  if (!g) {
    message_ = "only a tap pours water or lava";
    return false;
  }
  // The state before the switch, so the sprite below is the one for the opposite state: a lava tap
  // becomes water and gets "tap". Only the direct children carry the art that changes.
  const bool lava = g->value("particlesState", "WATER") == "LAVA";
  (*g)["particlesState"] = lava ? "WATER" : "LAVA";
  if (o.contains("children"))
    for (auto& child : o["children"])
      if (ojson* art = ComponentOf(child, {"SpriteRenderer"}))
        (*art)["sprite"] = lava ? "tap" : "tap_lava";
  return true;
}

// Changes reach and speed in one go; a key for one of them passes zero for the other. The reach is
// tested even when only the speed changes, so a piece whose reach is out of bounds refuses both.
bool LevelEditor::Mover(ojson& o, int reachSteps, float speed) {
  const Motion* motion = nullptr;
  ojson* m = MotionOf(o, &motion);
  if (!m) {
    message_ = "only a mover, a swing or a pulse has a reach and a speed";
    return false;
  }
  ojson d = Axes(*m, motion->reach);
  ojson f = Axes(*m, motion->speed);
  // The axes it moves along most: x of a mover across, x and y of a circle or a pulse, z of a
  // swing in the plane; each keeps its sign, and equal reaches stay equal.
  double most = 0;
  for (size_t i = 0; i < 3; ++i) most = std::max(most, std::fabs(d[i].get<double>()));
  const double nextReach = most + reachSteps * motion->step;
  // The small margin lets a value that misses a bound by rounding alone still count as on it. A
  // mover at 3.75 can go up to 4 but not on to 4.25; one at 0.25 cannot go lower, as the next step
  // is 0.
  if (nextReach < motion->minReach - 1e-6 || nextReach > motion->maxReach + 1e-6) {
    message_ = std::string("a ") + motion->kind + "'s reach stays between " +
               R3(motion->minReach).dump() + " and " + R3(motion->maxReach).dump();
    return false;
  }
  if (motion->underOwnScale) {
    double base = 1;
    if (o.contains("scale"))
      base =
          std::min(std::fabs(o["scale"][0].get<double>()), std::fabs(o["scale"][1].get<double>()));
    // The smaller of the two scales counts, or 1 when the piece has none. An unscaled piece with a
    // reach of 0.9 therefore cannot take the step to 1.
    if (nextReach >= base - 1e-6) {
      message_ = "a pulse's reach stays under the piece's own scale, " + R3(base).dump();
      return false;
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    const double reach = std::fabs(d[i].get<double>());
    // Skips the axes that reach less than the largest; if none reaches at all, x alone is used.
    // One step up turns [1, -1, 0] into [1.25, -1.25, 0], but [2, 1, 0] into [2.25, 1, 0].
    if (most > 0 ? reach < most - 1e-9 : i > 0) continue;
    const double nextSpeed = f[i].get<double>() + speed;
    if (nextSpeed < kMinSpeed - 1e-6 || nextSpeed > kMaxSpeed + 1e-6) {
      message_ = std::string("a ") + motion->kind + "'s speed stays between 0.2 and 5";
      // Leaving in mid-loop is harmless: `d` and `f` are copies that go back into the component
      // only after every axis has passed.
      return false;
    }
    d[i] = R3(d[i].get<double>() < 0 ? -nextReach : nextReach);
    f[i] = R3(nextSpeed);
  }
  (*m)[motion->reach] = d;
  (*m)[motion->speed] = f;
  return true;
}

bool LevelEditor::TurnPath(ojson& o) {
  ojson* m = ComponentOf(o, {"TrignometricMovement", "TrignometricTanMovement"});
  if (!m) {
    message_ = "only a mover has a path to turn";
    return false;
  }
  // Reach and speed are swapped together, or the new axis would have a reach without its speed.
  // [2, 0, 0] with speed [1, 0, 0] becomes [0, 2, 0] with [0, 1, 0], and a second turn restores
  // both.
  for (const char* field : {"Distance", "MovementFrequency"}) {
    ojson v = Axes(*m, field);
    v[0].swap(v[1]);
    (*m)[field] = v;
  }
  return true;
}

void LevelEditor::Save() {
  try {
    WriteSceneDocument(ScenePath(), doc_);
    // Play recognises a successful save by the beginning of this text, so the wording of the two
    // must agree.
    message_ = "saved " + ScenePath().string();
  } catch (const std::exception& e) {
    message_ = e.what();
  }
  ShowStatus();
}

void LevelEditor::Play() {
  // LoadScene gets the level by name and not doc_, so the edits have to be in the file first. If
  // saving fails, the editor stays in editing with the error shown.
  Save();
  if (message_.rfind("saved ", 0) != 0) return;
  Engine::current().LoadScene(level_);
  shown_.clear();  // the load takes them
  Time::SetTimeScale(1);
  mode_ = Mode::kPlaying;
  recording_ = Replay{};
  recorded_ = false;
  recordFrom_ = false;
  message_ = "playing: win to record the strokes, Escape goes back to editing";
  ShowStatus();
}

// Recording waits for this call, so frames that pass before the level's scene is in place stay out
// of the replay.
void LevelEditor::AfterSceneChange() {
  if (mode_ == Mode::kPlaying) recordFrom_ = true;
}

void LevelEditor::PlayStep(InputState& input) {
  Engine& engine = Engine::current();
  if (input.keyPressed(Key::Escape)) {
    // Taken out of the input so that the level does not act on it as well.
    input.keys.erase(std::remove(input.keys.begin(), input.keys.end(), Key::Escape),
                     input.keys.end());
    for (GameObject* root : engine.rootObjects())
      if (!root->isKept()) engine.Destroy(root);
    Time::SetTimeScale(0);
    mode_ = Mode::kEditing;
    // After a win the message says where the replay went and whether it was pinned, so it is kept
    // on the way back.
    message_ = recorded_ ? message_ : "back to editing";
    // The pieces come from doc_ again, so nothing that happened to them in play reaches the
    // document.
    return Rebuild();
  }
  if (!recordFrom_ || recorded_) return;
  recording_.width = input.screenWidth;
  recording_.height = input.screenHeight;
  ReplayFrame f;
  f.pressed = input.pressed;
  f.held = input.held;
  f.released = input.released;
  f.position = input.position;
  // Added before the win is tested, so the replay includes the frame in which the win is noticed.
  // Only the pointer is recorded, not the keys.
  recording_.frames.push_back(f);
  const GlassFill* glass = engine.FindObjectOfType<GlassFill>();
  if (glass && glass->count() >= GlassFill::kWinCount) RecordWin(glass->stars());
}

void LevelEditor::RecordWin(int stars) {
  // Set before anything can fail, so a win is written once per play and a failed write is not
  // tried again every frame.
  recorded_ = true;
  const auto file = assets_ / "solutions" / (level_ + ".json");
  // The generator's replay layout: the promise first, then one frame a line.
  nlohmann::json j = recording_.ToJson();
  std::ostringstream text;
  text << "{\"expect\": {\"stars\": " << stars << "}, \"screen\": {\"width\": " << recording_.width
       << ", \"height\": " << recording_.height << "}, \"frames\": [\n";
  for (size_t i = 0; i < j["frames"].size(); ++i) {
    nlohmann::json& f = j["frames"][i];
    for (const char* axis : {"x", "y"})  // a tenth of a pixel, as the generator writes them
      if (f.contains(axis)) f[axis] = std::round(f[axis].get<double>() * 10) / 10;
    text << f.dump() << (i + 1 < j["frames"].size() ? ",\n" : "\n");
  }
  text << "]}\n";
  // The old replay is replaced whole, and the state pinned in it goes too, since it belonged to
  // other strokes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text.str();
  out.close();
  // Tested after closing, because buffered text may reach the disk only then; a file that could
  // not be opened is caught here too.
  if (!out) {
    message_ = file.string() + ": cannot write the replay";
    return ShowStatus();
  }
  message_ = "won with " + std::to_string(stars) + " stars: recorded " + file.string();
  // Needs the finished file on disk, as pinning replays it. A failure here leaves the new replay
  // in place with its stars but without a pinned state.
  const int pinned = PinLevelApart(level_, assets_);
  message_ += pinned == 0 ? " and pinned its end state"
                          : "; not pinned (exit code " + std::to_string(pinned) +
                                "): run pourly --pin-levels --scene " + level_;
  ShowStatus();
}

}  // namespace pourly
