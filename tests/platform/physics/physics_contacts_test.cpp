/*
 * Runs small scenes frame by frame and reads back the contact callbacks that objects received. A
 * ContactLog component on one or both sides of a pair records the calls, and its onEnter hook lets
 * a test destroy or deactivate objects in the middle of delivery. Covered are the order of Enter,
 * Stay and Exit, the normal as seen from both sides, pairs that report nothing, and what is still
 * delivered once an object is gone.
 */
#include "physics_fixture.hpp"

#include <string>
#include <vector>

namespace physics_test {
namespace {

// Writes down every contact call its object receives, as "Enter Other" and so on.
class ContactLog : public Component {
 public:
  std::vector<std::string> calls;
  // Filled by the solid calls alone, so its indices do not line up with `calls` once triggers are
  // logged.
  std::vector<Collision> collisions;
  // Runs on trigger and solid enters alike, after the call is logged; may be empty.
  std::function<void(GameObject& other)> onEnter;

  void OnCollisionEnter(const Collision& c) override { Solid("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Solid("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Solid("CollisionExit", c); }
  void OnTriggerEnter(GameObject& other) override {
    calls.push_back("TriggerEnter " + other.name);
    // Comes last because the hook may destroy the object this log sits on.
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(GameObject& other) override { calls.push_back("TriggerStay " + other.name); }
  void OnTriggerExit(GameObject& other) override { calls.push_back("TriggerExit " + other.name); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  // Folds runs of equal calls into one: Enter, Stay, Stay, Exit gives three entries. A pair that
  // ended and began again would still show twice, so a flickering contact is noticed.
  std::vector<std::string> Distinct() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (out.empty() || out.back() != c) out.push_back(c);
    return out;
  }

 private:
  void Solid(const char* what, const Collision& c) {
    calls.push_back(std::string(what) + " " + c.gameObject->name);
    collisions.push_back(c);
    // Stay and Exit come through here as well, hence the check on `what` before the hook.
    if (onEnter && std::string(what) == "CollisionEnter") onEnter(*c.gameObject);
  }
};

class PhysicsContactsTest : public PhysicsTest {};

TEST_F(PhysicsContactsTest, TriggerReportsEnterStayAndExitToBothSides) {
  Floor(GridPlate(20, 20));
  GameObject& zone = Box({0, 1, 0}, {2, 2, 2}, 0, true, "Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  CharacterMover& m = Character({-3, 0, 0}, "Walker");
  auto& walkerLog = m.gameObject().AddComponent<ContactLog>();
  Frames(3);
  // Through the zone and out the other side, 0.2 a frame.
  Frames(40, [&] { m.Move(Vec3(0.2f, 0, 0)); });
  const std::vector<std::string> expected{"TriggerEnter Walker", "TriggerStay Walker", "TriggerExit Walker"};
  EXPECT_EQ(zoneLog.Distinct(), expected);
  // The zone is 2 wide and the capsule 1, so they overlap for about 3 units, some 15 frames at
  // 0.2.
  EXPECT_GT(zoneLog.Count("TriggerStay Walker"), 5);
  EXPECT_EQ(walkerLog.Count("TriggerEnter Zone"), 1);
  EXPECT_EQ(walkerLog.Count("TriggerExit Zone"), 1);
  EXPECT_EQ(walkerLog.Count("TriggerStay Zone"), zoneLog.Count("TriggerStay Walker"));
}

TEST_F(PhysicsContactsTest, SolidContactBeginsStaysAndEndsWithNormalAndPoint) {
  GameObject& floor = Box({0, -0.5f, 0}, {10, 1, 10}, 0, false, "Ground");
  auto& groundLog = floor.AddComponent<ContactLog>();
  Rigidbody& body = Body({1, 2, 0}, {1, 1, 1}, "Crate");
  auto& crateLog = body.gameObject().AddComponent<ContactLog>();
  // 1.5 seconds: the crate's underside drops from 1.5 to the ground at 0 and leaves time for more
  // than ten Stay calls.
  Frames(45);
  ASSERT_EQ(crateLog.Count("CollisionEnter Ground"), 1);
  EXPECT_GT(crateLog.Count("CollisionStay Ground"), 10);
  EXPECT_EQ(groundLog.Count("CollisionEnter Crate"), 1);
  const Collision& first = crateLog.collisions.front();
  EXPECT_EQ(first.gameObject, &floor);
  EXPECT_NEAR(first.normal.y, 1, 0.05f);  // pushes the crate up, away from the ground
  EXPECT_NEAR(first.point.y, 0, 0.05f);
  // The same contact told from the other side, with the normal turned round.
  EXPECT_NEAR(groundLog.collisions.front().normal.y, -1, 0.05f);

  // The ground goes away: the crate hears it end; the inactive ground hears nothing.
  const std::size_t groundCalls = groundLog.calls.size();
  floor.SetActive(false);
  Frames(2);
  EXPECT_EQ(crateLog.Count("CollisionExit Ground"), 1);
  EXPECT_EQ(groundLog.calls.size(), groundCalls);
}

// Movers move by sweeps: a static mesh (the floor) under them costs no narrow phase and
// reports nothing, while a solid static box still does.
TEST_F(PhysicsContactsTest, MoverHearsAStaticBoxButNotAStaticMesh) {
  Floor(GridPlate(20, 20));
  Box({2, 1, 0}, {1, 2, 1}, 0, false, "Post");
  CharacterMover& m = Character({0, 0, 0}, "Walker");
  auto& walkerLog = m.gameObject().AddComponent<ContactLog>();
  Frames(5);
  // The post's near face is at x 1.5, so the capsule, radius 0.5, meets it at x 1, halfway through
  // the 2 units asked for.
  Frames(10, [&] { m.Move(Vec3(0.2f, 0, 0)); });
  // The floor carries the mover although no CollisionEnter is reported for it.
  EXPECT_TRUE(m.isGrounded());
  EXPECT_EQ(walkerLog.Count("CollisionEnter Floor"), 0);
  EXPECT_EQ(walkerLog.Count("CollisionEnter Post"), 1);
}

TEST_F(PhysicsContactsTest, FloorRebuiltUnderARestingBodyKeepsTheContact) {
  GameObject& floor = Floor(GridPlate(10, 10));
  Rigidbody& body = Body({2.5f, 0.5f, 2.5f}, {0.5f, 0.5f, 0.5f}, "Crate");
  auto& log = body.gameObject().AddComponent<ContactLog>();
  Frames(90);
  ASSERT_EQ(log.Count("CollisionEnter Floor"), 1);
  auto* collider = floor.GetComponent<MeshCollider>();
  // No step runs between these two calls, so none sees the crate without a floor, and the contact
  // must carry on without an Exit or a second Enter.
  collider->ClearMesh();
  collider->SetMesh(GridPlate(10, 10, {{0, 0}}));  // a hole far away
  Frames(5);
  EXPECT_EQ(log.Count("CollisionEnter Floor"), 1);
  EXPECT_EQ(log.Count("CollisionExit Floor"), 0);
}

TEST_F(PhysicsContactsTest, LayersSetApartNeitherCollideNorReport) {
  Floor(GridPlate(10, 10));
  Rigidbody& body = Body({0, 1, 0}, {0.5f, 0.5f, 0.5f}, "Crate");
  // The collider joined the world on layer 0 in Body, so the change of layer has to be picked up
  // afterwards.
  body.gameObject().layer = kHole;
  auto& log = body.gameObject().AddComponent<ContactLog>();
  physics().SetLayerCollision(kHole, kBoard, false);
  Frames(30);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_LT(body.transform().position().y, -1);  // fell through
}

TEST_F(PhysicsContactsTest, ObjectDestroyedInItsOwnEnterCallbackGetsNoMoreCalls) {
  GameObject& zone = Box({0, 1, 0}, {2, 2, 2}, 0, true, "Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  CharacterMover& m = Character({0, 0, 0}, "Walker");
  Ref<GameObject> walker(m.gameObject());
  auto& walkerLog = m.gameObject().AddComponent<ContactLog>();
  // Once this has run, `m` and `walkerLog` are dead references, so the check goes through the Ref,
  // which turns false.
  walkerLog.onEnter = [&](GameObject&) { scene().DestroyImmediate(m.gameObject()); };
  Frames(5);
  EXPECT_FALSE(walker);
  // Whichever side was told first, the walker is never mentioned again once gone.
  EXPECT_LE(zoneLog.calls.size(), 1u);
  EXPECT_EQ(zoneLog.Count("TriggerStay Walker") + zoneLog.Count("TriggerExit Walker"), 0);
}

TEST_F(PhysicsContactsTest, OtherObjectDestroyedInACallbackIsNotTouchedAgain) {
  Box({0, -0.5f, 0}, {10, 1, 10}, 0, false, "Ground");
  GameObject& water = Box({0, 1, 0}, {4, 2, 4}, 0, true, "Water");
  auto& waterLog = water.AddComponent<ContactLog>();
  // As the water does with what falls in: remove it on the spot.
  waterLog.onEnter = [&](GameObject& other) { scene().DestroyImmediate(other); };
  // Equal heights bring both to the water at about the same time, so one may be removed while the
  // other's event is still waiting.
  Ref<GameObject> a(Body({-1, 4, 0}, {0.5f, 0.5f, 0.5f}, "A").gameObject());
  Ref<GameObject> b(Body({1, 4, 0}, {0.5f, 0.5f, 0.5f}, "B").gameObject());
  Frames(30);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(waterLog.Count("TriggerEnter A"), 1);
  EXPECT_EQ(waterLog.Count("TriggerEnter B"), 1);
  EXPECT_EQ(waterLog.calls.size(), 2u);
}

TEST_F(PhysicsContactsTest, DeactivatingInACallbackEndsTheContactOnlyForTheOther) {
  GameObject& zone = Box({0, 1, 0}, {2, 2, 2}, 0, true, "Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  CharacterMover& m = Character({0, 0, 0}, "Walker");
  // An inactive object still exists, so unlike a destroyed one it leaves the zone an Exit.
  zoneLog.onEnter = [&](GameObject& other) { other.SetActive(false); };
  auto& walkerLog = m.gameObject().AddComponent<ContactLog>();
  Frames(5);
  EXPECT_EQ(zoneLog.Distinct(), (std::vector<std::string>{"TriggerEnter Walker", "TriggerExit Walker"}));
  // Told at most of its own arrival (if it came first in the pair), nothing once inactive.
  EXPECT_LE(walkerLog.calls.size(), 1u) << ::testing::PrintToString(walkerLog.calls);
  EXPECT_EQ(walkerLog.Count("TriggerStay Zone") + walkerLog.Count("TriggerExit Zone"), 0);
}

TEST_F(PhysicsContactsTest, ObjectRemovedWhileInContactProducesNoCalls) {
  GameObject& zone = Box({0, 1, 0}, {2, 2, 2}, 0, true, "Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  CharacterMover& m = Character({0, 0, 0}, "Walker");
  Frames(3);
  ASSERT_EQ(zoneLog.Count("TriggerEnter Walker"), 1);
  // Destroy waits for the end of the frame, so a Stay may still arrive during it; the calls are
  // counted after that.
  scene().Destroy(m.gameObject());
  Frames(1);  // removed at the end of this frame
  const std::size_t calls = zoneLog.calls.size();
  Frames(5);
  EXPECT_EQ(zoneLog.calls.size(), calls);
}

}  // namespace
}  // namespace physics_test
