/*
 * Runs whole engine frames and checks what comes out of them: the order of phases within a frame,
 * pointer events aimed through a camera at colliders, and the seeding of the random generators.
 * Recorder and the callbacks append to one global list, which outlives each test, so the tests
 * that read it clear it first and again after a set-up frame.
 */
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/camera.hpp"
#include "platform/tween/tweening.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> order;

// Logs each callback by name and keeps the world point of the latest press. Returning true from
// TakesPointer is what lets its object receive presses.
struct Recorder : Component {
  void Start() override { order.push_back("Start"); }
  void Update() override { order.push_back("Update"); }
  void OnDestroy() override { order.push_back("OnDestroy"); }
  void OnPointerDown(const PointerEvent& e) override {
    order.push_back("down");
    at = e.worldPoint;
  }
  void OnPointerUp(const PointerEvent&) override { order.push_back("up"); }
  bool TakesPointer() const override { return true; }
  Vec3 at{0};
};

// The wait comes first, so the entry marks the resumption by a frame, not the call that starts the
// routine.
Routine Step() {
  co_await NextFrame{};
  order.push_back("routine");
}
}  // namespace

TEST(Engine, FrameRunsItsPhasesInOrder) {
  order.clear();
  Engine engine;
  Scene& s = engine.scene();
  GameObject& go = s.CreateObject("go");
  go.AddComponent<Recorder>();
  engine.routines().Start(Step());
  // Zero duration here and zero delay below make both callbacks due in the very first frame.
  Tweening::Move(go.transform(), {1, 0, 0}, 0).OnComplete([] { order.push_back("tween"); });
  Time::Invoke([] { order.push_back("delayed"); }, 0);
  // Destruction is deferred: the object still gets Start and Update in the coming frame, and
  // OnDestroy comes last.
  s.Destroy(go);
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"Start", "Update", "routine", "tween", "delayed", "OnDestroy"}));
}

// The main camera ten units above the origin, looking straight down.
Camera& DownwardCamera(Scene& s) {
  GameObject& cam = s.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 10, 0});
  cam.transform().SetRotation(Rotation::Euler(90, 0, 0));
  return cam.AddComponent<Camera>();
}

TEST(Engine, PointerPressesReachTheObjectUnderThePointer) {
  order.clear();
  Engine engine;
  Scene& s = engine.scene();
  Camera& camera = DownwardCamera(s);
  GameObject& target = s.CreateObject("Target");
  target.AddComponent<BoxCollider>().size = {2, 0.2f, 2};
  auto& rec = target.AddComponent<Recorder>();
  Vec2 screen(540, 960);
  engine.input().SetScreenSize(screen);
  // Gets Start out of the way, so the next frame's first entry can be the pointer event.
  engine.Frame();
  order.clear();

  // The box is 0.2 high around the origin, so its top lies at y = 0.1. Projecting a point of that
  // face gives the pixel whose ray must come back to x = z = 0.5.
  Vec3 px = camera.WorldToScreenPoint({0.5f, 0.1f, 0.5f}, screen);
  engine.input().PointerMove({px.x, px.y});
  engine.input().PointerDown({px.x, px.y});
  engine.Frame();
  // Being first in the list also shows that the pointer is handled before Update.
  EXPECT_EQ(order.front(), "down");
  EXPECT_NEAR(rec.at.x, 0.5f, 1e-3f);
  EXPECT_NEAR(rec.at.z, 0.5f, 1e-3f);
  // Released far away: the release still goes to the pressed object.
  engine.input().PointerMove({5, 5});
  engine.input().PointerUp({5, 5});
  order.clear();
  engine.Frame();
  EXPECT_EQ(order.front(), "up");
  // A press on empty floor reaches nobody.
  engine.input().PointerDown({5, 5});
  order.clear();
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"Update"}));
}

// What takes no press lets the pointer's ray pass: a trigger hovering over the target (as
// a power-up over the floor's tap area) and a solid box between them.
TEST(Engine, PointerPressesPassObjectsThatTakeNone) {
  order.clear();
  Engine engine;
  Scene& s = engine.scene();
  Camera& camera = DownwardCamera(s);
  GameObject& target = s.CreateObject("Target");
  target.AddComponent<BoxCollider>().size = {4, 0.2f, 4};
  auto& rec = target.AddComponent<Recorder>();
  GameObject& hovering = s.CreateObject("Hovering");
  hovering.transform().SetPosition({0, 3, 0});
  auto& trigger = hovering.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.75f;
  // Going down from y = 10, the ray meets the sphere (top at 3.75), this box (top at 2) and then
  // the target (top at 0.1).
  GameObject& box = s.CreateObject("Box");
  box.transform().SetPosition({0, 1.5f, 0});
  box.AddComponent<BoxCollider>().size = {1, 1, 1};
  Vec2 screen(540, 960);
  engine.input().SetScreenSize(screen);
  engine.Frame();
  order.clear();

  Vec3 px = camera.WorldToScreenPoint({0.1f, 0.1f, 0.1f}, screen);
  engine.input().PointerMove({px.x, px.y});
  engine.input().PointerDown({px.x, px.y});
  engine.Frame();
  // front() on an empty vector is undefined, so the test has to stop here if nothing was logged.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "down");
  EXPECT_NEAR(rec.at.y, 0.1f, 1e-3f) << "the press lands on the target's top, below the others";
}

TEST(Engine, SeedsPlayAndShuffleGeneratorsFromOneSeed) {
  auto draws = [](std::uint64_t seed) {
    Engine engine(seed);
    // A braced list is evaluated left to right, so the draws happen in a fixed order.
    return std::vector<int>{Random::Engine().Next(), Random::Shuffle().Next(), Random::Engine().Next()};
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
  // The shuffle generator starts over with the engine, whatever was drawn before it.
  Random::Shuffle().Next();
  Engine engine(7);
  Rng expected(7);
  // The shuffle generator takes the engine's seed as it is: its first draw equals that of a plain
  // Rng seeded with 7.
  EXPECT_EQ(Random::Shuffle().Next(), expected.Next());
}
