/*
 * Runs the UI controls inside a real engine and reads back what they did. Controls are either
 * built in code on a canvas or loaded from JSON scene text, then driven by taps, typed text and
 * keys written to the engine's input. Input has no effect until a frame runs, so the order is to
 * set input, run a frame and then read the control. The selection held by EventSystem links the
 * steps: a tap or a direct call sets it, and typing and Enter then act on the selected field.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/scene_folder.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui_scene.h"

namespace pourly {
namespace {

class ControlsTest : public testing::UiTest {
 protected:
  // Returns the root objects in the order the scene lists them, so tests index them by position;
  // children are reached through Transform::Find. Malformed JSON throws here, before the engine is
  // asked to load anything.
  std::vector<GameObject*> Load(const std::string& text) {
    return engine().LoadObjects(nlohmann::json::parse(text), "controls scene");
  }
  // The input is held for exactly one frame and then cleared, since a later Frame or Tap would
  // otherwise type the same text again. Keys are left alone, so a caller can set them for the same
  // frame.
  void Type(std::string text, bool backspace = false) {
    engine().input().text = std::move(text);
    engine().input().backspace = backspace;
    Frame();
    engine().input().text.clear();
    engine().input().backspace = false;
  }
};

TEST_F(ControlsTest, SliderValuesStayInTheRange) {
  auto* s = Add<Slider>(*MakeCanvas(), "Pen", {0, 0}, {400, 40});
  struct Case {
    float set, expected;
  };
  // NAN compares false with both bounds, so a simple pair of comparisons would let it through. It
  // has to end up at the minimum.
  for (Case c : {Case{0.4f, 0.4f}, Case{1.5f, 1}, Case{-0.2f, 0}, Case{NAN, 0}}) {
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << c.set;
  }
  // The last case left the value at 0, so the new range of 2..10 has to lift it to 2 without a
  // SetValue call.
  s->SetRange(10, 2);  // backwards: taken as 2..10
  EXPECT_FLOAT_EQ(s->minValue(), 2);
  EXPECT_FLOAT_EQ(s->value(), 2);
  // On 2..10, 6 gives (6 - 2) / (10 - 2) = 0.5. The next range, 0..5, then pulls the value down to
  // 5.
  s->SetValue(6);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  s->SetRange(0, 5);
  EXPECT_FLOAT_EQ(s->value(), 5);
}

// Out-of-range scene numbers are held, not refused: the slider's 7 loads as 1, and a fillAmount of
// 3 reads as a fill of 1.
TEST_F(ControlsTest, SceneFieldsAreReadAndHeldToTheRules) {
  auto roots = Load(R"({"objects": [
    {"name": "Managers", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 3}], "children": [
      {"name": "Pen", "position": [0, 800], "components": [
        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 7, "size": [600, 40]}]},
      {"name": "Score", "components": [
        {"type": "Text", "text": "12", "fontSize": 64, "alignment": "right", "color": "#ffffff"}]},
      {"name": "Fill", "components": [{"type": "Image", "sprite": "star_on", "fillAmount": 3}]},
      {"name": "Home", "position": [0, -600], "components": [
        {"type": "Button", "size": [300, 120], "onClick": [
          {"target": "/Managers", "component": "ClickCounter", "operation": "Hit"}]}]}
    ]}
  ]})");
  // An assertion, because roots[1] is indexed on the next line.
  ASSERT_EQ(roots.size(), 2u);
  Transform& canvas = roots[1]->transform();
  EXPECT_EQ(canvas.gameObject().GetComponent<Canvas>()->sortOrder, 3);
  EXPECT_FLOAT_EQ(canvas.Find("Pen")->gameObject().GetComponent<Slider>()->value(), 1);
  auto* score = canvas.Find("Score")->gameObject().GetComponent<Text>();
  EXPECT_EQ(score->text, "12");
  EXPECT_EQ(score->alignment, TextAlignment::Right);
  EXPECT_EQ(score->fontSize, 64);
  auto* fill = canvas.Find("Fill")->gameObject().GetComponent<Image>();
  EXPECT_EQ(fill->sprite.name, "star_on");
  EXPECT_FLOAT_EQ(fill->fill(), 1);
  Frame();
  // Positions count from the centre of the canvas with y upwards, so this lands in the middle of
  // Home. The click must reach the counter on another root through the path "/Managers".
  Tap({0, -600});
  EXPECT_EQ(roots[0]->GetComponent<testing::ClickCounter>()->hits, 1);
}

// A wrong onClick entry has to stop the load with an exception whose message gives both the
// button's path and the wrong part.
TEST_F(ControlsTest, ButtonCallTyposFailTheSceneLoadWithTheirPlace) {
  struct Case {
    const char* call;
    const char* says;
  };
  const Case cases[] = {
      {R"({"target": "/Managers", "component": "ClickCounter", "operation": "Hot"})",
       "no operation \"Hot\""},
      {R"({"target": "/Managers", "component": "ClickCount", "operation": "Hit"})",
       "unknown component type"},
      {R"({"target": "/Nobody", "component": "ClickCounter", "operation": "Hit"})", "/Nobody"},
      {R"({"target": "/Managers", "component": "ClickCounter"})", "\"operation\" needs a text"},
      {R"({"target": "/Managers", "component": "ClickCounter", "operation": "Hit", "arg": 1})",
       "\"arg\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    engine(EngineOptions{});
    // The call text goes in the middle of an otherwise valid scene, and the closing brackets after
    // it end the onClick list, the button, Home and the scene. A slip in these pieces would throw
    // a parse error without "/Home" in it, so the case would fail, not pass by accident.
    std::string scene =
        std::string(R"({"objects": [{"name": "Managers", "components": [{"type": "ClickCounter"}]},
      {"name": "Home", "components": [{"type": "Button", "onClick": [)") +
        c.call + "]}]}]}";
    try {
      Load(scene);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("/Home"), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

// A scene path names one fixed object, but a copied panel must drive its own parts. Hits on the
// copy and none on the original show that the call was redirected, not run on both.
TEST_F(ControlsTest, CopiedButtonsCallTheCopiedTarget) {
  auto roots = Load(R"({"objects": [
    {"name": "Panel", "components": [{"type": "Canvas"}], "children": [
      {"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Go", "components": [{"type": "Button", "onClick": [
        {"target": "/Panel/Counter", "component": "ClickCounter", "operation": "Hit"}]}]}]}
  ]})");
  GameObject* copy = Instantiate(*roots[0]);
  Frame();
  // Click is called directly, as the copy lies exactly over the original and a tap could not
  // choose between them.
  copy->transform().Find("Go")->gameObject().GetComponent<Button>()->Click();
  EXPECT_EQ(
      copy->transform().Find("Counter")->gameObject().GetComponent<testing::ClickCounter>()->hits,
      1);
  EXPECT_EQ(roots[0]
                ->transform()
                .Find("Counter")
                ->gameObject()
                .GetComponent<testing::ClickCounter>()
                ->hits,
            0);
}

TEST_F(ControlsTest, TheSelectedInputFieldTakesTypedTextUpToItsLimit) {
  Canvas* canvas = MakeCanvas();
  auto* name = Add<InputField>(*canvas, "Name", {0, 0}, {600, 100});
  name->characterLimit = 6;
  Frame();
  Type("ignored");  // not selected yet
  EXPECT_EQ(name->text, "");

  Tap({0, 0});
  ASSERT_TRUE(name->isFocused());
  Type("Zoë\n\t");
  EXPECT_EQ(name->text, "Zoë");  // one line: control characters dropped
  Type(" Smith");
  EXPECT_EQ(name->text, "Zoë Sm");  // six characters, the ë counting once
  // Four backspaces take m, S, the space and ë. In UTF-8 ë is two bytes, so removing bytes would
  // leave half a character behind.
  Type("", true);
  Type("", true);
  Type("", true);
  Type("", true);
  EXPECT_EQ(name->text, "Zo");  // backspace takes whole characters
  Type("\xff\xfe!");            // broken UTF-8 bytes are dropped, the rest kept
  EXPECT_EQ(name->text, "Zo!");

  Tap({0, 700});  // elsewhere: typing no longer goes there
  Type("x");
  EXPECT_EQ(name->text, "Zo!");
}

TEST_F(ControlsTest, ANonInteractableInputFieldTakesNoText) {
  auto* name = Add<InputField>(*MakeCanvas(), "Name", {0, 0}, {600, 100});
  name->interactable = false;
  Frame();
  Tap({0, 0});
  EXPECT_FALSE(name->isFocused());
  // Selecting from code goes around the tap that was just refused, so the field itself has to turn
  // the text away.
  EventSystem::SetSelectedGameObject(&name->gameObject());
  Type("x");
  EXPECT_EQ(name->text, "");
}

// Typed text goes to the selected field only while it is shown and nothing is drawn over it: a
// panel on top (an ad over the name entry) keeps +, = and - for the game as keys.
TEST_F(ControlsTest, ACoveredOrHiddenFieldTakesNoText) {
  auto* name = Add<InputField>(*MakeCanvas(0), "Name", {0, 0}, {600, 100});
  Canvas* over = MakeCanvas(10, "Over");
  Add<Image>(*over, "Shade", {0, 0}, {1080, 1920});
  // Hidden at first, so that the tap below can reach the field and select it.
  over->gameObject().SetActive(false);
  Frame();
  Tap({0, 0});
  ASSERT_TRUE(name->isFocused());
  UiSystem& ui = UiSystem::Get();
  EXPECT_EQ(ui.textField(), name);

  over->gameObject().SetActive(true);
  Frame();
  // The field is still the selection here; being covered only stops it from receiving text.
  EXPECT_EQ(ui.textField(), nullptr);
  Type("+");
  EXPECT_EQ(name->text, "") << "covered";

  over->gameObject().SetActive(false);
  Type("=");
  EXPECT_EQ(name->text, "=");

  name->gameObject().SetActive(false);
  // No frame runs between the switch and this check, so the answer must follow the object's state
  // at once.
  EXPECT_EQ(ui.textField(), nullptr);
  name->gameObject().SetActive(true);
  EXPECT_EQ(ui.textField(), name) << "still the selection once shown again";
}

TEST_F(ControlsTest, EnterSubmitsTheSelectedField) {
  auto roots = Load(R"({"objects": [
    {"name": "Managers", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Name", "components": [{"type": "InputField", "size": [600, 100], "onSubmit": [
        {"target": "/Managers", "component": "ClickCounter", "operation": "Hit"}]}]},
      {"name": "Other", "position": [0, -400], "components": [
        {"type": "InputField", "size": [600, 100]}]}]}
  ]})");
  auto* counter = roots[0]->GetComponent<testing::ClickCounter>();
  auto* name = roots[1]->transform().Find("Name")->gameObject().GetComponent<InputField>();
  // Enter and the text arrive in the same frame, as Type runs the only frame while the key is set.
  auto enter = [&](std::string text) {
    engine().input().keys = {Key::Enter};
    Type(std::move(text));
    engine().input().keys.clear();
  };
  Frame();
  enter("");
  EXPECT_EQ(counter->hits, 0) << "nothing selected";

  EventSystem::SetSelectedGameObject(&name->gameObject());
  enter("Bo");
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(name->text, "Bo");

  name->gameObject().SetActive(false);
  enter("");
  EXPECT_EQ(counter->hits, 1) << "a hidden field submits nothing";

  name->gameObject().SetActive(true);
  // Other has no onSubmit calls, so an extra hit could only come from Name, which is shown again
  // but no longer selected.
  EventSystem::SetSelectedGameObject(&roots[1]->transform().Find("Other")->gameObject());
  enter("");
  EXPECT_EQ(counter->hits, 1) << "Enter goes to the selected field only";
}

TEST_F(ControlsTest, AVerticalLayoutStacksItsActiveChildrenFromTheTop) {
  auto roots = Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "List", "position": [0, 100], "components": [
        {"type": "VerticalLayoutGroup", "size": [600, 1000], "spacing": 10, "padding": 20}],
       "children": [
        {"name": "A", "position": [70, 5], "components": [{"type": "Image", "size": [500, 80]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Image", "size": [500, 80]}]},
        {"name": "B", "scale": [1, 2, 1], "components": [
          {"type": "Image", "size": [500, 40]}, {"type": "Text", "size": [500, 60]}]},
        {"name": "C", "components": [{"type": "Image", "size": [500, 80]}]}]}]}
  ]})");
  // The layout places the children during a frame; before it they are still where the scene put
  // them.
  Frame();
  Transform* list = roots[0]->transform().Find("List");
  auto y = [&](const char* child) { return list->Find(child)->localPosition().y; };
  EXPECT_FLOAT_EQ(list->Find("A")->localPosition().x, 0) << "centred across the list";
  // Positions are the children's centres, measured from the centre of the list. Its top is at 1000
  // / 2 = 500, so A sits at 500 - 20 padding - 40 half height = 440.
  EXPECT_FLOAT_EQ(y("A"), 500 - 20 - 40);
  // B is as tall as its tallest element, scaled: 120.
  EXPECT_FLOAT_EQ(y("B"), 500 - 20 - 80 - 10 - 60);
  // C ends up at 220. Hidden adds neither height nor spacing, so only one gap of 10 lies between A
  // and B.
  EXPECT_FLOAT_EQ(y("C"), 500 - 20 - 80 - 10 - 120 - 10 - 40);
}

TEST_F(ControlsTest, ImageFillIsHeldBetweenEmptyAndFull) {
  auto* img = Add<Image>(*MakeCanvas(), "Progress", {0, 0}, {100, 10});
  // fillAmount accepts any number and fill() does the limiting when read. The first pair is
  // spelled out so that the list's element type can be deduced for the bare braces after it.
  for (auto [set, expected] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.0f}}) {
    img->fillAmount = set;
    EXPECT_FLOAT_EQ(img->fill(), expected) << set;
  }
}

TEST_F(ControlsTest, ASceneChangeClearsTheSelection) {
  auto build = testing::TestBuild({"Empty"});
  EngineOptions o;
  o.build = build;
  kit::SceneFolder folder;
  folder.Scene("Empty", std::vector<kit::Object>{});
  o.assets = folder.root();
  engine(o);
  GameObject* kept = GameObject::Create("Kept");
  // Kept survives the scene change, so an empty selection afterwards cannot be explained by its
  // object having been destroyed.
  DontDestroyOnLoad(kept);
  EventSystem::SetSelectedGameObject(kept);
  engine().LoadSceneNow("Empty");
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace pourly
