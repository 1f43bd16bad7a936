/*
 * Follows pointer presses through the UI: which element takes a press, when a button's calls run,
 * what becomes selected and whether the press belongs to the UI. Points are given in canvas
 * coordinates and turned into screen pixels by Screen(), or tapped directly with Tap(). Press,
 * Hold and Release each need a frame after them, since the UI reads the pointer when a frame runs.
 * Results are read from click counters, slider values and EventSystem.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui_scene.h"

namespace pourly {
namespace {

// Adds nothing to the shared fixture; it only groups these tests under their own name.
class PointerTest : public testing::UiTest {};

TEST_F(PointerTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  struct Case {
    const char* what;
    Vec2 press, release;
    bool interactable, active;
    int clicks;
  };
  // Play covers x -100..100 and y -50..50, so {40, -20} is still on it while {0, 300} is not. {0,
  // -200} is the centre of Other.
  const Case cases[] = {
      {"press and release on it", {0, 0}, {40, -20}, true, true, 1},
      {"released outside", {0, 0}, {0, 300}, true, true, 0},
      {"pressed outside", {0, 300}, {0, 0}, true, true, 0},
      {"released on the other button", {0, 0}, {0, -200}, true, true, 0},
      {"not interactable", {0, 0}, {0, 0}, false, true, 0},
      {"hidden", {0, 0}, {0, 0}, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case, so the counter starts from 0 and no button is left from the case
    // before. Counter() has to be called after this.
    engine(EngineOptions{});
    auto& counter = Counter();
    Canvas* canvas = MakeCanvas();
    Button* b = AddButton(*canvas, "Play", {0, 0}, {200, 100}, counter);
    // Other keeps its place but loses its calls, so a hit can only come from Play.
    AddButton(*canvas, "Other", {0, -200}, {200, 100}, counter)->onClick.clear();
    b->interactable = c.interactable;
    b->gameObject().SetActive(c.active);
    Frame();
    Press(Screen(c.press));
    Frame();
    EXPECT_EQ(counter.hits, 0);  // nothing fires on the press
    Hold(Screen(c.release));
    Frame();
    Release(Screen(c.release));
    Frame();
    EXPECT_EQ(counter.hits, c.clicks);
  }
}

TEST_F(PointerTest, ListenersAndSceneCallsBothRunOnAClick) {
  Canvas* canvas = MakeCanvas();
  Button* b = AddButton(*canvas, "Play", {0, 0}, {200, 100}, Counter());
  int heard = 0;
  // Listeners added in code do not replace the calls in onClick; one tap has to run both, once
  // each.
  b->AddListener([&] { ++heard; });
  Tap({0, 0});
  EXPECT_EQ(Counter().hits, 1);
  EXPECT_EQ(heard, 1);
}

// Selection follows the press, not the click: it is set while the button is still held down, and a
// press on anything unusable clears it.
TEST_F(PointerTest, PressesSetAndClearTheSelectionBeforeBehavioursRun) {
  Canvas* canvas = MakeCanvas();
  Button* b = AddButton(*canvas, "Play", {0, 0}, {200, 100}, Counter());
  Button* locked = AddButton(*canvas, "Locked", {0, -300}, {200, 100}, Counter());
  locked->interactable = false;
  // The icon lies in front of the button and takes the press itself, which must then count for the
  // button it is a child of.
  auto* label = Add<Image>(*b, "Icon", {0, 0}, {50, 50});  // the button's own picture
  Add<Image>(*canvas, "Backdrop", {0, 500}, {1080, 300});
  (void)label;
  Frame();

  Press(Screen({10, 10}));  // on the icon: belongs to the button
  Frame();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &b->gameObject());
  Release(Screen({10, 10}));
  Frame();
  EXPECT_EQ(Counter().hits, 1);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &b->gameObject());  // stays after the click

  Press(Screen({0, 500}));  // an image that is no control
  Frame();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

  // Selected again before the press, because the selection is already empty and the check would
  // otherwise prove nothing.
  EventSystem::SetSelectedGameObject(&b->gameObject());
  Press(Screen({0, -300}));  // a button that cannot be used
  Frame();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

  EventSystem::SetSelectedGameObject(&b->gameObject());
  Press(Screen({400, -800}));  // nothing at all
  Frame();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

  EventSystem::SetSelectedGameObject(&b->gameObject());
  // The selection must not keep pointing at a destroyed object, so it has to read as null after
  // the frame.
  Destroy(&b->gameObject());
  Frame();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(PointerTest, TheFrontElementTakesThePress) {
  auto& counter = Counter();
  // A second counter, to tell which of the two overlapping buttons was hit.
  auto& other = *GameObject::Create("Other")->AddComponent<testing::ClickCounter>();
  Canvas* top = MakeCanvas(5, "Top");  // made first, sorted over the rest
  Canvas* bottom = MakeCanvas(0, "Bottom");
  AddButton(*bottom, "Under", {0, 0}, {300, 300}, counter);
  AddButton(*top, "Over", {0, 0}, {100, 100}, other);
  Frame();
  Tap({0, 0});
  EXPECT_EQ(other.hits, 1);
  EXPECT_EQ(counter.hits, 0);
  // Over reaches only 50 from the centre and Under reaches 150, so at 120 the lower button is the
  // only one there.
  Tap({120, 0});  // only the lower canvas's button is there
  EXPECT_EQ(counter.hits, 1);

  // Within a canvas the later sibling is drawn on top; an image blocks what it covers.
  engine(EngineOptions{});
  auto& c2 = Counter();
  Canvas* canvas = MakeCanvas();
  AddButton(*canvas, "Button", {0, 0}, {300, 300}, c2);
  auto* cover = Add<Image>(*canvas, "Cover", {0, 0}, {100, 100});
  Frame();
  Tap({0, 0});
  EXPECT_EQ(c2.hits, 0);
  // The cover took the press, and as it is no control, nothing is selected either.
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  cover->blocksPointer = false;  // a picture that lets presses through
  Tap({0, 0});
  EXPECT_EQ(c2.hits, 1);
  // Letting presses through does not take the cover out of drawing: it is still listed, and last
  // means drawn in front. The size is asserted first because back() needs a list that is not
  // empty.
  ASSERT_EQ(UiSystem::DrawOrder().size(), 2u);
  EXPECT_EQ(UiSystem::DrawOrder().back(), cover);
}

// With a fingertip's minimum, a tap just beside a small button is its; between two, the nearer
// one's; on a panel in front, or past the minimum, nobody's; an exact hit always wins.
TEST_F(PointerTest, AMinimumTargetTakesTapsBesideSmallButtons) {
  Canvas* canvas = MakeCanvas();
  testing::ClickCounter& counter = Counter();
  AddButton(*canvas, "Left", {-100, 0}, {60, 60}, counter);
  auto& right = *GameObject::Create("Right counter")->AddComponent<testing::ClickCounter>();
  AddButton(*canvas, "Right", {0, 0}, {60, 60}, right);
  Canvas* front = MakeCanvas(1, "Front");
  // Covers x -300..100 and y 200..400, so the Covered button lies wholly behind it.
  Add<Image>(*front, "Panel", {-100, 300}, {400, 200});
  AddButton(*canvas, "Covered", {-100, 300}, {60, 60}, counter);
  // A minimum of 120 reaches 60 from a button's centre, against the 30 that is drawn. Left
  // therefore reaches to -160, which takes -159 and misses -161. At -40 both buttons are within
  // reach, but Right's centre is 40 away and Left's 60, so Right gets the tap; at -60 it is the
  // other way round.
  struct Case {
    const char* name;
    Vec2 at;
    int left, right;
  } cases[] = {
      {"on the left button", {-100, 0}, 1, 0},      {"59 px left of its centre", {-159, 0}, 1, 0},
      {"just past the minimum", {-161, 0}, 0, 0},   {"between, nearer the right", {-40, 0}, 0, 1},
      {"between, nearer the left", {-60, 0}, 1, 0}, {"under the panel in front", {-100, 300}, 0, 0},
      {"below the right button", {0, -55}, 0, 1},
  };
  UiSystem::Get().SetMinimumTarget(120);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both counters live through the whole loop, so they are reset to make the expected hits count
    // for one tap.
    counter.hits = right.hits = 0;
    Tap(c.at);
    EXPECT_EQ(counter.hits, c.left);
    EXPECT_EQ(right.hits, c.right);
  }
  UiSystem::Get().SetMinimumTarget(0);
  counter.hits = 0;
  Tap({-159, 0});
  EXPECT_EQ(counter.hits, 0) << "without a minimum only the drawn rectangle counts";
}

TEST_F(PointerTest, BrokenCallsAreLoggedAndTheRestStillRun) {
  Canvas* canvas = MakeCanvas();
  auto& counter = Counter();
  GameObject* gone = GameObject::Create("Gone");
  Button* b = Add<Button>(*canvas, "Play", {0, 0}, {200, 100});
  // Four calls that cannot work: a destroyed target, a component its object does not have, an
  // unknown operation and an operation that fails. The good call comes last, so its hit shows that
  // none of the others stopped the list.
  b->onClick = {{gone, "ClickCounter", "Hit", "/Gone"},
                {&counter.gameObject(), "Camera", "Hit", "/Managers"},
                {&counter.gameObject(), "ClickCounter", "Nope", "/Managers"},
                {&counter.gameObject(), "ClickCounter", "Fail", "/Managers"},
                {&counter.gameObject(), "ClickCounter", "Hit", "/Managers"}};
  Destroy(gone);
  Frame();
  // Capturing starts after the setup frame, so the four lines expected below come from the tap
  // alone.
  LogCapture log;
  Tap({0, 0});
  EXPECT_EQ(counter.hits, 1);
  ASSERT_EQ(log.lines().size(), 4u);
  for (auto& line : log.lines()) {
    EXPECT_EQ(line.level, LogLevel::Error);
    // The message must name the button that made the call, not the target it was aimed at.
    EXPECT_NE(line.text.find("/Canvas/Play"), std::string::npos) << line.text;
  }
  EXPECT_TRUE(log.containsPart("broken handler"));
}

TEST_F(PointerTest, DraggingASliderSetsItsValueAcrossItsWidth) {
  Canvas* canvas = MakeCanvas();
  auto* s = Add<Slider>(*canvas, "Volume", {0, 0}, {400, 40});
  Frame();
  // The slider spans x -200..200, so -100 gives (-100 + 200) / 400 = 0.25.
  Press(Screen({-100, 0}));  // a quarter across
  Frame();
  EXPECT_NEAR(s->value(), 0.25f, 1e-5);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &s->gameObject());
  // A slider keeps following the pointer once pressed, even outside its rectangle. This point
  // would give 700 / 400 = 1.75, which is held to 1.
  Hold(Screen({500, 300}));  // dragged past the end, off the slider
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 1);
  Release(Screen({500, 300}));
  Frame();
  // The slider's left end, which would set 0 if the hold were taken as a drag.
  Hold(Screen({-200, 0}));  // a hold that did not start on it
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST_F(PointerTest, TextLabelsLetPressesThroughUnlessAskedNotTo) {
  Canvas* canvas = MakeCanvas();
  AddButton(*canvas, "Play", {0, 0}, {200, 100}, Counter());
  // Larger than the button and added after it, so it lies in front of the whole of it. Unlike an
  // Image, a Text does not block the pointer unless told to.
  auto* caption = Add<Text>(*canvas, "Caption", {0, 0}, {600, 200});
  Frame();
  Tap({0, 0});
  EXPECT_EQ(Counter().hits, 1);
  caption->blocksPointer = true;
  Tap({0, 0});
  EXPECT_EQ(Counter().hits, 1);
}

TEST_F(PointerTest, APressOnAnyShownPanelBelongsToTheUiUntilTheNextPress) {
  struct Case {
    const char* what;
    Vec2 press;
    bool onUi;
  };
  // A panel, a caption, a switched-off button, a see-through picture, a hidden panel and a
  // switched-off canvas.
  const Case cases[] = {
      {"the panel's picture", {-200, 0}, true},
      {"a caption", {-400, -800}, false},
      {"a button that cannot be used", {0, -350}, true},
      {"a picture that lets presses through", {0, 600}, false},
      {"a hidden panel", {0, -600}, false},
      {"a switched-off canvas", {300, 800}, false},
      {"nothing at all", {400, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine(EngineOptions{});
    Canvas* canvas = MakeCanvas();
    Add<Image>(*canvas, "Panel", {0, 0}, {600, 400});
    Add<Text>(*canvas, "Caption", {-400, -800}, {200, 80});
    // Switched off for use but still drawn, so it goes on taking presses and they count as the
    // UI's.
    AddButton(*canvas, "Off", {0, -350}, {150, 100}, Counter())->interactable = false;
    Add<Image>(*canvas, "Glow", {0, 600}, {600, 200})->blocksPointer = false;
    Add<Image>(*canvas, "Hidden", {0, -600}, {600, 200})->gameObject().SetActive(false);
    Canvas* off = MakeCanvas(3, "Off canvas");
    Add<Image>(*off, "Unseen", {300, 800}, {200, 200});
    // Only the Canvas component is disabled and its object stays active, yet the picture on it
    // must take no press.
    off->SetEnabled(false);
    Frame();
    Press(Screen(c.press));
    Frame();
    EXPECT_EQ(EventSystem::pressStartedOnUi(), c.onUi);
    Hold(Screen({400, 400}));  // dragged off the UI: still the UI's press
    Frame();
    Release(Screen({400, 400}));
    Frame();
    EXPECT_EQ(EventSystem::pressStartedOnUi(), c.onUi);
    // Chosen to give the opposite answer: {400, 400} is bare, and {-200, 0} is on Panel. An answer
    // kept from the press before would fail here.
    Press(Screen(c.onUi ? Vec2{400, 400} : Vec2{-200, 0}));  // the next press decides anew
    Frame();
    EXPECT_EQ(EventSystem::pressStartedOnUi(), !c.onUi);
  }
}

}  // namespace
}  // namespace pourly
