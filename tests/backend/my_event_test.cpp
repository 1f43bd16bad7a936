// MyEvent: order, removal, typed arguments, and listeners that end with their behaviour.
#include "backend/my_event.h"

#include "backend/records.h"
#include "platform/core/behaviour.h"
#include "support/engine_fixture.h"

namespace pourly::testing {
namespace {

// The first raise adds "abc"; with b removed, the second adds "ac".
TEST(MyEventTest, RaisesCallListenersInOrderAndRemovedOnesNoLonger) {
  MyEvent event;
  std::string calls;
  event.AddListener([&](const EventArg&) { calls += "a"; });
  auto b = event.AddListener([&](const EventArg&) { calls += "b"; });
  event.AddListener([&](const EventArg&) { calls += "c"; });
  event.Raise();
  event.RemoveListener(b);
  event.RemoveListener(b);  // a second time is harmless
  event.Raise();
  EXPECT_EQ(calls, "abcac");
  MyEvent().Raise();  // no listeners: nothing happens
}

TEST(MyEventTest, TypedListenersGetTheSharedRecordOrNothing) {
  MyEvent event;
  std::vector<std::shared_ptr<const ScoreRows>> seen;
  event.AddListener<ScoreRows>(
      [&](std::shared_ptr<const ScoreRows> rows) { seen.push_back(rows); });
  // The event passes on the shared pointer, so the listener sees this very object and not a copy.
  auto rows = std::make_shared<const ScoreRows>(ScoreRows{Score("Ann", 42)});
  event.Raise(rows);
  event.Raise();
  // A raise without an argument and one with a null pointer look the same to a typed listener.
  event.Raise(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], rows);
  EXPECT_FALSE(seen[1]);
  EXPECT_FALSE(seen[2]);
  // A record of another type is an error the raiser sees, not a silent null.
  EXPECT_THROW(event.Raise(std::make_shared<const RegualTagsCustom>()), EventArgTypeError);
}

// A removal counts at once, while an addition waits for the next raise. The first raise gives "1":
// the second listener is gone before its turn and the new one is not called yet. The next raise
// gives "13", and the listener it adds waits in turn.
TEST(MyEventTest, ChangesDuringARaiseApplyToTheNextOne) {
  MyEvent event;
  std::string calls;
  // Declared ahead and captured by reference, because the first listener needs the id of one that
  // is added after it.
  MyEvent::ListenerId second = 0;
  event.AddListener([&](const EventArg&) {
    calls += "1";
    event.RemoveListener(second);
    event.AddListener([&](const EventArg&) { calls += "3"; });
  });
  second = event.AddListener([&](const EventArg&) { calls += "2"; });
  event.Raise();
  EXPECT_EQ(calls, "1");
  event.Raise();
  EXPECT_EQ(calls, "113");
}

// The event does not catch for its listeners: those after the broken one are skipped, and dealing
// with the exception is left to the raiser.
TEST(MyEventTest, AThrowingListenerStopsTheRaiseAndReachesTheRaiser) {
  MyEvent event;
  bool later = false;
  event.AddListener([](const EventArg&) { throw std::runtime_error("broken"); });
  event.AddListener([&](const EventArg&) { later = true; });
  EXPECT_THROW(event.Raise(), std::runtime_error);
  EXPECT_FALSE(later);
}

// An empty behaviour that serves only as the owner of a listener.
class Panel : public Behaviour {};

class OwnedListenerTest : public EngineTest {};

TEST_F(OwnedListenerTest, AListenerGoesAwayWithItsBehaviour) {
  MyEvent event;
  int kept = 0, owned = 0;
  GameObject* go = engine().CreateObject("Panel");
  Panel* panel = go->AddComponent<Panel>();
  event.AddListener([&](const EventArg&) { ++owned; }, panel);
  event.AddListener([&](const EventArg&) { ++kept; });
  event.Raise();
  EXPECT_EQ(event.listenerCount(), 2u);

  // The owner stays alive until the frame ends, so its listener hears the raise that follows. That
  // makes two calls for the owned listener and three for the one without an owner.
  engine().Destroy(go);
  event.Raise();  // destruction waits for the end of the frame
  Frame();
  event.Raise();
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(event.listenerCount(), 1u);
}

// Ownership is checked just before each call and not only when the raise begins. The immediate
// destruction takes effect in the middle of the raise, so the second listener is skipped and
// leaves the list.
TEST_F(OwnedListenerTest, AnOwnerDestroyedByAnEarlierListenerIsNotCalled) {
  MyEvent event;
  GameObject* go = engine().CreateObject("Panel");
  Panel* panel = go->AddComponent<Panel>();
  bool called = false;
  event.AddListener([&](const EventArg&) { engine().DestroyImmediate(go); });
  event.AddListener([&](const EventArg&) { called = true; }, panel);
  event.Raise();
  EXPECT_FALSE(called);
  EXPECT_EQ(event.listenerCount(), 1u);
}

}  // namespace
}  // namespace pourly::testing
