/*
 * Puts objects into the arena's water and checks what becomes of them: removal, one "Drop" sound
 * and a splash copied from a template. The fixture reads the water and its collision relay from
 * one object, the manager's skyPlane. Three tests call the relay or the water directly and so need
 * no physical contact; the last lets bodies fall and steps frames until the riders are gone.
 * Sounds and objects are counted, so SetUp first clears out the rivals and the sounds played so
 * far.
 */
#include "arena_fixture.hpp"
#include "cutting/action_on_collision.hpp"
#include "cutting/water.hpp"
#include "names/layer_names.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/layers.hpp"

#include <algorithm>
#include <string>

namespace {
constexpr int kFps = 30;

class WaterTest : public ArenaTest {
 protected:
  // The order matters: the splash is set up during the first two frames, and the rivals leave the
  // scene only when a further frame ends. The sounds are cleared last so that none from these
  // three frames counts in Drops().
  void SetUp() override {
    Run(2);  // the level is generated: the water has its splash
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    player().enableMove = false;
    Run(1);
    engine.mixer().ClearPlayed();
  }
  Water& water() { return *manager().skyPlane->GetComponent<Water>(); }
  ActionOnCollision& relay() { return *manager().skyPlane->GetComponent<ActionOnCollision>(); }
  int Drops() {
    const auto& played = engine.mixer().played();
    return static_cast<int>(std::count_if(played.begin(), played.end(), [](const PlayedSound& s) { return s.clip == "Drop"; }));
  }
  std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* go : engine.scene().objects())
      if (go->name == name) out.push_back(go);
    return out;
  }
  // The object has no collider or body, so it stays where it is put unless a test adds them. The
  // default layer is one that the relay passes on.
  GameObject& Crate(Vec3 at, const char* layer = LayerNames::kProp) {
    GameObject& go = engine.scene().CreateObject("Crate");
    go.layer = Layers::NameToLayer(layer);
    go.transform().SetPosition(at);
    return go;
  }
};
}  // namespace

TEST_F(WaterTest, RemovesWhatItsRelayLetsThroughWithOneDropAndASplashOneUpAtOneAndAHalf) {
  GameObject* splash = water().splashPrefab.get();
  ASSERT_NE(splash, nullptr);
  ASSERT_EQ(splash, manager().splashes[0].get()) << "level 1 takes the first look";
  const std::string splashName = splash->name;
  // A Ref turns false once its object is destroyed, so it can still be tested after the removal.
  Ref<GameObject> crate = &Crate({3, -2.2f, 4});
  relay().CollisionAction(*crate);  // the relay's event is the water's removal

  EXPECT_EQ(Drops(), 1);
  std::vector<GameObject*> splashes = Named(splashName);
  ASSERT_EQ(splashes.size(), 1u);
  // The splash keeps x and z and sits one unit higher: -2.2 + 1 = -1.2.
  EXPECT_EQ(splashes[0]->transform().position(), Vec3(3, -1.2f, 4));
  EXPECT_EQ(splashes[0]->transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(splashes[0]->transform().localRotation(), splash->transform().localRotation());
  EXPECT_TRUE(crate) << "removed at the end of the frame";
  Run(1);
  EXPECT_FALSE(crate);
  EXPECT_EQ(Named(splashName).size(), 1u) << "the splash is not removed here";
}

TEST_F(WaterTest, WithoutASplashTemplateTheObjectGoesSilently) {
  water().splashPrefab = nullptr;
  Ref<GameObject> crate = &Crate({0, -2.2f, 0});
  // Counted with the crate already in the scene. The crate leaves only when the frame ends, so an
  // equal count right after the call means that nothing was added.
  std::size_t objects = engine.scene().objects().size();
  relay().CollisionAction(*crate);
  EXPECT_EQ(Drops(), 0);
  EXPECT_EQ(engine.scene().objects().size(), objects) << "no splash";
  Run(1);
  EXPECT_FALSE(crate);
}

TEST_F(WaterTest, WithNothingRecordedItDoesNothing) {
  std::size_t objects = engine.scene().objects().size();
  // Called without going through the relay, so no object has been handed over for removal.
  water().DestroyObj();
  EXPECT_EQ(Drops(), 0);
  EXPECT_EQ(engine.scene().objects().size(), objects);
}

TEST_F(WaterTest, TakesEveryRiderThatFallsInButLetsOtherLayersFallThrough) {
  // Two riders off the plate at different moments (the relay is not single-shot), and a
  // ball on a layer the relay does not list.
  GameObject& first = engine.scene().Instantiate(*manager().NPCPrefab, {0, 0.5f, 40}, Rotation::identity);
  Ref<GameObject> a = &first;
  a->GetComponent<ControlMove>()->enableMove = false;
  GameObject& ball = Crate({5, 0.5f, 40}, LayerNames::kBoard);
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<Rigidbody>();
  Ref<GameObject> b = &ball;
  // One second of frames gives the first rider and the ball a head start, so the second rider
  // falls in on its own.
  Run(kFps);
  GameObject& second = engine.scene().Instantiate(*manager().NPCPrefab, {0, 0.5f, -40}, Rotation::identity);
  Ref<GameObject> c = &second;
  c->GetComponent<ControlMove>()->enableMove = false;

  float lastA = 0, lastC = 0;
  // Runs at most 90 frames. Heights are read before each step because the step may destroy the
  // rider, which leaves the last height seen alive.
  for (int i = 0; i < 3 * kFps && (a || c); ++i) {
    if (a) lastA = a->transform().position().y;
    if (c) lastC = c->transform().position().y;
    Run(1);
  }
  EXPECT_FALSE(a);
  EXPECT_FALSE(c);
  EXPECT_GT(lastA, -5) << "the water took it, not the fall limit far below";
  EXPECT_GT(lastC, -5);
  EXPECT_EQ(Drops(), 2);
  ASSERT_TRUE(b) << "the ball is on no listed layer";
  EXPECT_LT(b->transform().position().y, -5) << "it fell through the water";
}
