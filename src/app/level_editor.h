#pragma once
// pourly --edit N: level N in the window as a designer sees it, to change and try at once.
// The editor works on the scene's document (assets/scenes/N.json, members in order) and
// shows it rebuilt after every change, with the game standing still. Typed keys act at the
// pointer or on the selected object (a press picks the nearest one; dragging moves it):
//   t water tap, l lava tap, p peg, b plank, w wall, h hot plate, m mover   place one
//   g   put the glass here        q / e   turn by 15 degrees        [ / ]   scale
//   x or Delete   remove          f / v   tap force up / down       s   water / lava
//   a / z   reach up / down     k / j   speed up / down (a mover, or a swinging or pulsing
//   piece)    y   a mover runs across / up
//   u   undo     o   save     r   save and play; a win records the strokes as the level's
//   replay with the stars it earned (assets/solutions/N.json) and pins it (app/pin_level.h);
//   Escape goes back to editing.
// New pieces are copies of assets/resources/EditorPalette.json, which the level generator
// writes, and saving goes through the generator's own file format (app/scene_writer.h).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/core/math.h"
#include "platform/host/replay.h"

namespace pourly {

class Text;
class LineRenderer;

class LevelEditor : public Subsystem {
 public:
  // Before the UI takes the pointer: the editor's tools come first.
  static constexpr FramePlace kFrame{kBeforeUpdate | kSceneChange, frame_rank::kUi - 100};
  // Edits level `level` of `assets` from the next frame on.
  void Open(std::string level, std::filesystem::path assets);
  void BeforeUpdate() override;
  void AfterSceneChange() override;

  const nlohmann::ordered_json& document() const { return doc_; }
  const std::string& message() const { return message_; }
  bool playing() const { return mode_ == Mode::kPlaying; }

 private:
  enum class Mode { kClosed, kStarting, kEditing, kPlaying };
  using Edit = bool (LevelEditor::*)(nlohmann::ordered_json& object);

  void Begin();
  void Rebuild();
  void EditStep(InputState& input);
  void PlayStep(InputState& input);
  void Command(char key, Vec2 at);
  void Place(const std::string& piece, Vec2 at);
  void MoveGlass(Vec2 at);
  void Change(Edit edit, const char* done);
  void Undo();
  void Save();
  void Play();
  void RecordWin(int stars);
  void Select(Vec2 at);
  void ShowStatus();
  nlohmann::ordered_json* Selected();
  std::filesystem::path ScenePath() const;

  bool Turn(nlohmann::ordered_json& o, float degrees);
  bool TurnLeft(nlohmann::ordered_json& o) { return Turn(o, 15); }
  bool TurnRight(nlohmann::ordered_json& o) { return Turn(o, -15); }
  bool Scale(nlohmann::ordered_json& o, float alongX, float alongY);
  bool Grow(nlohmann::ordered_json& o) { return Scale(o, 1.25f, 1.25f); }
  bool Shrink(nlohmann::ordered_json& o) { return Scale(o, 0.8f, 0.8f); }
  // A plank's length is its x scale: these stretch a piece along its own x only.
  bool Longer(nlohmann::ordered_json& o) { return Scale(o, 1.25f, 1); }
  bool Shorter(nlohmann::ordered_json& o) { return Scale(o, 0.8f, 1); }
  bool Remove(nlohmann::ordered_json& o);
  bool Force(nlohmann::ordered_json& o, float factor);
  bool Stronger(nlohmann::ordered_json& o) { return Force(o, 1.25f); }
  bool Weaker(nlohmann::ordered_json& o) { return Force(o, 0.8f); }
  bool ToggleState(nlohmann::ordered_json& o);
  // A mover's, swing's or pulse's reach by steps of its own unit, and its speed.
  bool Mover(nlohmann::ordered_json& o, int reachSteps, float speed);
  bool Wider(nlohmann::ordered_json& o) { return Mover(o, 1, 0); }
  bool Narrower(nlohmann::ordered_json& o) { return Mover(o, -1, 0); }
  bool Faster(nlohmann::ordered_json& o) { return Mover(o, 0, 0.2f); }
  bool Slower(nlohmann::ordered_json& o) { return Mover(o, 0, -0.2f); }
  // A mover runs across or up: its reach and speed move to the other axis.
  bool TurnPath(nlohmann::ordered_json& o);

  Mode mode_ = Mode::kClosed;
  std::string level_;
  std::filesystem::path assets_;
  nlohmann::ordered_json doc_;
  nlohmann::ordered_json palette_;
  std::vector<nlohmann::ordered_json> undo_;
  std::vector<GameObject*> shown_;  // the display's root objects
  GameObject* ui_ = nullptr;
  GameObject* selection_ = nullptr;  // the outline round the selected piece
  int selected_ = -1;                // index into doc_["objects"]
  Vec2 grab_{};                      // pointer offset from the selected object while dragging
  bool dragging_ = false;
  bool dragMoved_ = false;
  std::string message_;
  Replay recording_;
  bool recorded_ = false;
  bool recordFrom_ = false;  // the level has loaded: its frames are recorded
};

}  // namespace pourly
