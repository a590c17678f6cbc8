/*
 * Checks the components that turn physics contacts into calls to a list of handlers. The fixture's
 * handler adds to a shared counter, and colliderObject shows which contact was accepted last, so a
 * test compares both after delivering its contacts. One table of cases covers the filter (layers,
 * enable, single shot) by calling CollisionAction directly; a second covers which engine callbacks
 * each kind of relay reacts to. Neither table steps the engine. The last test drops a real body
 * into a trigger, so that the physics delivers the contact itself.
 */
#include "cutting/action_on_collision.hpp"
#include "names/layer_names.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/layers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class ContactRelayTest : public ::testing::Test {
 protected:
  ContactRelayTest() {
    // Defined before any test body runs, because On looks the layers up by name.
    Layers::Define(10, LayerNames::kCharacter);
    Layers::Define(11, LayerNames::kProp);
  }
  GameObject& On(const char* name, const char* layer) {
    GameObject& go = engine.scene().CreateObject(name);
    go.layer = Layers::NameToLayer(layer);
    return go;
  }
  // The relay belongs to the scene and its handler points back at the fixture. This holds because
  // the engine is a member of the fixture and lives no longer than it does.
  template <class Relay>
  Relay& MakeRelay() {
    auto& r = engine.scene().CreateObject("Relay").AddComponent<Relay>();
    r.myEvent.push_back([this] { ++fired; });
    return r;
  }

  Engine engine;
  int fired = 0;
};

struct FilterCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::vector<std::string> layerNames;
  bool enable, multiCollision;
  std::vector<int> contacts;  // indices into the fixture's objects, in order
  int fires;
  int last;  // index of colliderObject afterwards, -1 for none
};
// GoogleTest finds this overload through the parameter's type and prints the case's name in
// messages instead of its raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class RelayFilterTest : public ContactRelayTest, public ::testing::WithParamInterface<FilterCase> {};
}  // namespace

// Objects: 0 and 1 on "Character", 2 on "Prop".
TEST_P(RelayFilterTest, CountsOnlyWhatItsLayersEnableAndShotsAllow) {
  const FilterCase& c = GetParam();
  GameObject* objects[] = {&On("A", LayerNames::kCharacter), &On("B", LayerNames::kCharacter),
                           &On("Crate", LayerNames::kProp)};
  auto& relay = MakeRelay<ActionOnCollision>();
  relay.layerNames = c.layerNames;
  relay.enable = c.enable;
  relay.multiCollision = c.multiCollision;
  // Goes past the collision and trigger callbacks, so only the filter decides. With contacts {0,
  // 2} and a list holding only "Character", A fires and the crate is ignored: one call, and A
  // stays the last object.
  for (int i : c.contacts) relay.CollisionAction(*objects[i]);
  EXPECT_EQ(fired, c.fires);
  // Set by accepted contacts only; one that was filtered out must leave it false.
  EXPECT_EQ(relay.hasCollided, c.fires > 0);
  EXPECT_EQ(relay.colliderObject.get(), c.last < 0 ? nullptr : objects[c.last]);
}

// The order of contacts matters for the single shot: {2, 1} ignores the crate without using the
// shot, so B still fires, while {0, 1, 2} with no list spends it on A and drops the other two.
INSTANTIATE_TEST_SUITE_P(
    Filter, RelayFilterTest,
    ::testing::Values(FilterCase{"EmptyListLetsEveryLayerThrough", {}, true, true, {0, 2}, 2, 2},
                      FilterCase{"ListedLayerCounts", {LayerNames::kCharacter}, true, true, {0}, 1, 0},
                      FilterCase{"OtherLayerIgnoredAndTheLastObjectKept", {LayerNames::kCharacter}, true, true, {0, 2}, 1, 0},
                      FilterCase{"IgnoredContactDoesNotSpendTheShot", {LayerNames::kCharacter}, true, false, {2, 1}, 1, 1},
                      FilterCase{"SingleShotWithoutMultiCollision", {}, true, false, {0, 1, 2}, 1, 0},
                      FilterCase{"MultiCollisionFiresEveryTime", {}, true, true, {0, 1, 0}, 3, 0},
                      FilterCase{"DisabledIgnoresEverything", {}, false, true, {0, 1, 2}, 0, -1},
                      FilterCase{"DisabledWithAMatchingListToo", {LayerNames::kCharacter}, false, false, {0}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
enum class Kind { On, Off, Stay };
enum class Entry { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

struct EntryCase {
  const char* name;
  Kind kind;
  Entry entry;
  // Trigger callbacks count only with onTrigger set. enableStay matters for Kind::On alone; Make
  // does not pass it to the other kinds.
  bool onTrigger, enableStay;
  bool fires;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class RelayEntryTest : public ContactRelayTest, public ::testing::WithParamInterface<EntryCase> {
 protected:
  // Returns the common base, so one test body serves all three kinds.
  ContactRelay& Make(const EntryCase& c) {
    ContactRelay* r = nullptr;
    switch (c.kind) {
      case Kind::On: {
        auto& on = MakeRelay<ActionOnCollision>();
        // Set through the concrete type, before the relay is reduced to its base pointer.
        on.enableStay = c.enableStay;
        r = &on;
        break;
      }
      case Kind::Off: r = &MakeRelay<ActionOffCollision>(); break;
      case Kind::Stay: r = &MakeRelay<ActionStayCollision>(); break;
    }
    r->onTrigger = c.onTrigger;
    // Lifts the single-shot limit, so that a contact that does not fire was turned down by its
    // kind or flags.
    r->multiCollision = true;
    return *r;
  }
  // Takes the base Component so that each of the six callbacks can be sent to every kind,
  // including those it should ignore.
  static void Deliver(Component& relay, Entry e, GameObject& other) {
    // Solid contacts arrive wrapped in a Collision, trigger contacts as the bare object.
    Collision hit{&other};
    switch (e) {
      case Entry::CollisionEnter: relay.OnCollisionEnter(hit); break;
      case Entry::CollisionStay: relay.OnCollisionStay(hit); break;
      case Entry::CollisionExit: relay.OnCollisionExit(hit); break;
      case Entry::TriggerEnter: relay.OnTriggerEnter(other); break;
      case Entry::TriggerStay: relay.OnTriggerStay(other); break;
      case Entry::TriggerExit: relay.OnTriggerExit(other); break;
    }
  }
};
}  // namespace

TEST_P(RelayEntryTest, FiresOnlyOnTheContactsItListensTo) {
  const EntryCase& c = GetParam();
  ContactRelay& relay = Make(c);
  GameObject& other = On("A", LayerNames::kCharacter);
  Deliver(relay, c.entry, other);
  EXPECT_EQ(fired, c.fires ? 1 : 0);
  // A contact that does not fire must leave no trace: the object stays null, not just the counter
  // at 0.
  EXPECT_EQ(relay.colliderObject.get(), c.fires ? &other : nullptr);
}

// Ignored cases often have the other flags switched on, to show that these do not help:
// OnTriggerContinueNeedsOnTriggerToo has enableStay but not onTrigger, and OnSolidEndIgnored has
// both, yet neither fires.
INSTANTIATE_TEST_SUITE_P(
    Entries, RelayEntryTest,
    ::testing::Values(
        EntryCase{"OnSolidBegin", Kind::On, Entry::CollisionEnter, false, false, true},
        EntryCase{"OnSolidContinueIgnoredWithoutStay", Kind::On, Entry::CollisionStay, true, false, false},
        EntryCase{"OnSolidContinueWithStay", Kind::On, Entry::CollisionStay, false, true, true},
        EntryCase{"OnSolidEndIgnored", Kind::On, Entry::CollisionExit, true, true, false},
        EntryCase{"OnTriggerBegin", Kind::On, Entry::TriggerEnter, true, false, true},
        EntryCase{"OnTriggerBeginIgnoredWithoutOnTrigger", Kind::On, Entry::TriggerEnter, false, true, false},
        EntryCase{"OnTriggerContinueWithStay", Kind::On, Entry::TriggerStay, true, true, true},
        EntryCase{"OnTriggerContinueNeedsOnTriggerToo", Kind::On, Entry::TriggerStay, false, true, false},
        EntryCase{"OnTriggerContinueIgnoredWithoutStay", Kind::On, Entry::TriggerStay, true, false, false},
        EntryCase{"OnTriggerEndIgnored", Kind::On, Entry::TriggerExit, true, true, false},
        EntryCase{"OffSolidEnd", Kind::Off, Entry::CollisionExit, false, false, true},
        EntryCase{"OffTriggerEnd", Kind::Off, Entry::TriggerExit, true, false, true},
        EntryCase{"OffTriggerEndIgnoredWithoutOnTrigger", Kind::Off, Entry::TriggerExit, false, false, false},
        EntryCase{"OffSolidBeginIgnored", Kind::Off, Entry::CollisionEnter, true, false, false},
        EntryCase{"StaySolidContinue", Kind::Stay, Entry::CollisionStay, false, false, true},
        EntryCase{"StayTriggerContinue", Kind::Stay, Entry::TriggerStay, true, false, true},
        EntryCase{"StayTriggerContinueIgnoredWithoutOnTrigger", Kind::Stay, Entry::TriggerStay, false, false, false},
        EntryCase{"StayTriggerBeginIgnored", Kind::Stay, Entry::TriggerEnter, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactRelayTest, AHandlerMayChangeTheListWhileItIsFired) {
  auto& relay = MakeRelay<ActionOnCollision>();
  // Without this the second contact would be stopped by the single shot, and the unchanged count
  // would say nothing about the emptied list.
  relay.multiCollision = true;
  // Runs second, after the counter MakeRelay added, so the first contact gives 1 + 1 = 2. It
  // empties the list that holds it, so the relay must not depend on that list staying intact while
  // it fires. Clearing comes last because the handler's own captures may go with it.
  relay.myEvent.push_back([&relay, this] {
    ++fired;
    relay.myEvent.clear();
  });
  relay.CollisionAction(On("A", LayerNames::kCharacter));
  EXPECT_EQ(fired, 2) << "both handlers of that contact ran";
  relay.CollisionAction(On("B", LayerNames::kCharacter));
  EXPECT_EQ(fired, 2) << "none left for the next";
}

TEST_F(ContactRelayTest, ABodyFallingIntoATriggerFiresItOnce) {
  GameObject& pool = On("Pool", LayerNames::kProp);
  auto& box = pool.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {10, 1, 10};
  // Added to the pool itself rather than through MakeRelay, since the relay must sit on the object
  // whose collider is touched.
  auto& relay = pool.AddComponent<ActionOnCollision>();
  relay.myEvent.push_back([this] { ++fired; });
  // Names the ball's layer, not the pool's: the filter looks at the other object in the contact.
  relay.layerNames = {LayerNames::kCharacter};

  GameObject& ball = On("Ball", LayerNames::kCharacter);
  ball.transform().SetPosition({0, 3, 0});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  // Gives the ball gravity and motion; the pool has none and stays put.
  ball.AddComponent<Rigidbody>();
  for (int i = 0; i < 60; ++i) engine.Frame();  // it falls through the pool and on
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(relay.colliderObject.get(), &ball);
  EXPECT_LT(ball.transform().position().y, -0.5f) << "a trigger holds nothing up";
}
