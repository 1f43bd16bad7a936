/*
 * Feeds hand-made SDL events to WindowInput and checks the InputState and WindowControls it fills,
 * without opening a window. FrameWith plays one frame in the order the input needs: BeginFrame,
 * the events, EndFrame. The input and the state live on between frames, so a held button, a
 * postponed release and the focus carry over, while presses, keys and text last one frame.
 */
#include "platform/host/internal/window_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace pourly {
namespace {

// A 1000x960 window showing a 540x960 game screen: bars of 230 pixels on each side.
class WindowInputTest : public ::testing::Test {
 protected:
  ScreenView view = ScreenView::Fit(1000, 960, 540, 960);
  WindowInput input;
  InputState state;
  WindowControls controls;

  void Send(const SDL_Event& e) { input.Handle(e, view, state, controls); }
  // Motion and button events keep their position in different members of SDL's event union, so the
  // type decides which one is filled. SDL gives mouse events it makes from touches the id
  // SDL_TOUCH_MOUSEID.
  SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.which = which;
      e.button.button = button;
    }
    return e;
  }
  SDL_Event KeyDown(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }
  // One frame: begin, the events, end.
  void FrameWith(std::initializer_list<SDL_Event> events) {
    // Cleared so that the checks see this frame's requests only.
    controls = {};
    input.BeginFrame(state);
    for (auto& e : events) Send(e);
    input.EndFrame(state);
  }
};

TEST_F(WindowInputTest, PositionsAreGameScreenPixelsInsideTheBars) {
  // 230 pixels of bar plus 270 of game screen; the view's scale is 1, so only the bar is
  // subtracted.
  FrameWith({Mouse(SDL_MOUSEMOTION, 230 + 270, 480)});
  EXPECT_FLOAT_EQ(state.position.x, 270);
  EXPECT_FLOAT_EQ(state.position.y, 480);
  FrameWith({Mouse(SDL_MOUSEMOTION, 230, 0)});
  EXPECT_FLOAT_EQ(state.position.x, 0);
  EXPECT_FLOAT_EQ(state.position.y, 0);
}

TEST_F(WindowInputTest, AClickWithinOneFrameIsSeenAsPressThenRelease) {
  // The state cannot show a press and a release in one frame, so the release waits for the next.
  // Its position waits too: this frame reports 300 - 230 = 70, the next 310 - 230 = 80.
  FrameWith({Mouse(SDL_MOUSEBUTTONDOWN, 300, 100), Mouse(SDL_MOUSEBUTTONUP, 310, 100)});
  EXPECT_TRUE(state.pressed);
  EXPECT_TRUE(state.held);
  EXPECT_FALSE(state.released);
  EXPECT_FLOAT_EQ(state.position.x, 70);
  FrameWith({});
  EXPECT_FALSE(state.pressed);
  EXPECT_FALSE(state.held);
  EXPECT_TRUE(state.released);
  EXPECT_FLOAT_EQ(state.position.x, 80);
  FrameWith({});
  EXPECT_FALSE(state.pressed || state.held || state.released);
}

TEST_F(WindowInputTest, DragKeepsHeldAndFollowsTheMouse) {
  FrameWith({Mouse(SDL_MOUSEBUTTONDOWN, 300, 100)});
  // The last motion of a frame wins: 330 - 230 = 100.
  FrameWith({Mouse(SDL_MOUSEMOTION, 320, 150), Mouse(SDL_MOUSEMOTION, 330, 160)});
  EXPECT_TRUE(state.held);
  EXPECT_FALSE(state.pressed);
  EXPECT_FLOAT_EQ(state.position.x, 100);
  EXPECT_FLOAT_EQ(state.position.y, 160);
  FrameWith({Mouse(SDL_MOUSEBUTTONUP, 330, 160)});
  EXPECT_TRUE(state.released);
  EXPECT_FALSE(state.held);
}

TEST_F(WindowInputTest, OnlyTheLeftButtonAndRealMouseEventsCount) {
  // A touch also arrives as finger events, so counting the mouse event SDL makes from it would
  // handle it twice.
  FrameWith({Mouse(SDL_MOUSEBUTTONDOWN, 300, 100, 0, SDL_BUTTON_RIGHT),
             Mouse(SDL_MOUSEBUTTONDOWN, 300, 100, SDL_TOUCH_MOUSEID)});
  EXPECT_FALSE(state.pressed);
  EXPECT_FALSE(state.held);
}

TEST_F(WindowInputTest, TheFirstFingerIsThePointerAndASecondOneIsIgnored) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  // No window with this id: positions scale by zero, so only the flags are checked.
  FrameWith({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(state.pressed);
  // Finger 7 is still down, so finger 8 coming and going must not end the hold.
  FrameWith({finger(SDL_FINGERDOWN, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 8, 0.2f, 0.2f)});
  EXPECT_TRUE(state.held);
  EXPECT_FALSE(state.released);
  FrameWith({finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(state.released);
}

TEST_F(WindowInputTest, KeysOfTheGameAndTheOverlayToggle) {
  // Keys are listed in the order pressed, and a key the game has no use for, such as A, is
  // dropped.
  FrameWith({KeyDown(SDLK_DELETE), KeyDown(SDLK_ESCAPE), KeyDown(SDLK_a)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::Delete, Key::Escape}));
  EXPECT_FALSE(controls.toggleOverlay);
  // F3 reaches the game's key list as well as the host's toggle. The repeated Delete is dropped,
  // so holding it acts once.
  FrameWith({KeyDown(SDLK_F3), KeyDown(SDLK_DELETE, /*repeat=*/true)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::F3}));
  EXPECT_TRUE(controls.toggleOverlay);
  FrameWith({KeyDown(SDLK_AC_BACK)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::Escape}));
  // Both Enter keys submit a field; Backspace is also a key of its own, so a recording keeps it.
  FrameWith({KeyDown(SDLK_RETURN), KeyDown(SDLK_KP_ENTER), KeyDown(SDLK_BACKSPACE)});
  // Two Enter presses within one frame are listed as one.
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::Enter, Key::Backspace}));
  EXPECT_TRUE(state.backspace);
  FrameWith({});
  EXPECT_TRUE(state.keys.empty());
}

TEST_F(WindowInputTest, VolumeKeysStepWhileHeldButAreTextInAField) {
  FrameWith({KeyDown(SDLK_MINUS), KeyDown(SDLK_EQUALS)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::VolumeDown, Key::VolumeUp}));
  for (SDL_Keycode up : {SDLK_PLUS, SDLK_KP_PLUS, SDLK_VOLUMEUP}) {
    // Repeats count here, unlike for Delete, so the volume goes on stepping while the key is down.
    FrameWith({KeyDown(up, /*repeat=*/true)});
    EXPECT_EQ(state.keys, (std::vector<Key>{Key::VolumeUp})) << up;
  }
  for (SDL_Keycode down : {SDLK_KP_MINUS, SDLK_VOLUMEDOWN}) {
    FrameWith({KeyDown(down)});
    EXPECT_EQ(state.keys, (std::vector<Key>{Key::VolumeDown})) << down;
  }
  // Typing a name: "-", "=" and "+" are the field's; the media keys still set the volume.
  input.SetTextEntry(true);
  FrameWith({KeyDown(SDLK_MINUS), KeyDown(SDLK_EQUALS), KeyDown(SDLK_PLUS)});
  EXPECT_TRUE(state.keys.empty());
  FrameWith({KeyDown(SDLK_VOLUMEDOWN)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::VolumeDown}));
  input.SetTextEntry(false);
  FrameWith({KeyDown(SDLK_MINUS)});
  EXPECT_EQ(state.keys, (std::vector<Key>{Key::VolumeDown}));
}

TEST_F(WindowInputTest, FocusAndQuitReachTheHost) {
  SDL_Event lost{}, gained{}, quit{};
  lost.type = gained.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  quit.type = SDL_QUIT;
  // The loss has to come first, since a gain is reported only after one.
  FrameWith({lost});
  EXPECT_EQ(controls.focused, false);
  FrameWith({gained});
  EXPECT_EQ(controls.focused, true);
  // An empty value means the focus did not change this frame, which differs from false, a loss.
  FrameWith({});
  EXPECT_FALSE(controls.focused.has_value());
  FrameWith({quit});
  EXPECT_TRUE(controls.quit);
}

TEST_F(WindowInputTest, OnlyARegainAfterALossIsAResume) {
  SDL_Event lost{}, gained{};
  lost.type = gained.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  FrameWith({gained});
  EXPECT_FALSE(controls.focused.has_value()) << "a new window's focus is no resume";
  FrameWith({lost});
  EXPECT_EQ(controls.focused, false);
  FrameWith({lost});
  EXPECT_FALSE(controls.focused.has_value()) << "one pause per loss";
  // The second gain has no loss before it and changes nothing.
  FrameWith({gained, gained});
  EXPECT_EQ(controls.focused, true);
  // The window had focus when the frame began and has it at the end, so neither a pause nor a
  // resume is reported.
  FrameWith({lost, gained});
  EXPECT_FALSE(controls.focused.has_value()) << "a blink within one frame cancels out";
}

TEST_F(WindowInputTest, TypedTextAndBackspaceLastOneFrame) {
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // The event holds a fixed array, so the copy is bounded by its size.
  SDL_strlcpy(t.text.text, "Zoé", sizeof t.text.text);
  // Text events of one frame are joined in order. A repeated Backspace sets the flag, so holding
  // it goes on deleting, but it is not listed as a key.
  FrameWith({t, t, KeyDown(SDLK_BACKSPACE, /*repeat=*/true)});
  EXPECT_EQ(state.text, "ZoéZoé");
  EXPECT_TRUE(state.backspace);
  EXPECT_TRUE(state.keys.empty());
  FrameWith({});
  EXPECT_EQ(state.text, "");
  EXPECT_FALSE(state.backspace);
}

}  // namespace
}  // namespace pourly
