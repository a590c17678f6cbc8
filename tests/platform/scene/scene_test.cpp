/*
 * Checks the life of objects and components in a scene: when their callbacks run, when removal
 * takes effect, and how references, templates, searches and reloads behave. `Probe` components
 * write each callback into the shared `trace`, and tests compare that list with the expected
 * order. Creation and activation act at once, while starts, updates and deferred removals need a
 * call to `engine.Frame()`, so the number of frames a test runs is part of what it checks.
 */
#include "platform/engine/engine.hpp"
#include "platform/scene/layers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Shared by all probes and outlives each test, so the fixture empties it before a test begins.
std::vector<std::string> trace;

struct Probe : Component {
  std::string label;
  int updates = 0;
  Probe() = default;
  explicit Probe(std::string l) : label(std::move(l)) {}
  void Awake() override { trace.push_back(label + ".Awake"); }
  void Start() override { trace.push_back(label + ".Start"); }
  void Update() override {
    ++updates;
    trace.push_back(label + ".Update");
  }
  void OnDestroy() override { trace.push_back(label + ".OnDestroy"); }
};

// Holds references into its own template; a copy must point into the copy.
struct Holder : Component {
  Ref<GameObject> child;
  Ref<GameObject> outside;
  Transform* childTransform = nullptr;
  // Runs on the copy. The map leads pointers into the template to their counterparts in the copy;
  // a target that wasn't cloned, such as `outside`, keeps its old value.
  void OnCloned(const CloneMap& map) override {
    map.RemapInPlace(child);
    map.RemapInPlace(outside);
    childTransform = map.Remap(childTransform);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { trace.clear(); }
  // Must be declared before `scene`, which is bound to this engine's scene during construction.
  Engine engine;
  Scene& scene = engine.scene();
};
}  // namespace

TEST_F(SceneTest, LifecycleRunsAwakeStartUpdateDestroyInFrameOrder) {
  GameObject& go = scene.CreateObject("A");
  go.AddComponent<Probe>("a");
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake"}));
  engine.Frame();
  engine.Frame();
  // Only marks the object: it still gets its update in the third frame and is destroyed at the end
  // of it. That is why three updates come before `a.OnDestroy`.
  scene.Destroy(go);
  EXPECT_TRUE(go.alive()) << "Destroy waits for the end of the frame";
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.Update", "a.Update",
                                             "a.OnDestroy"}));
}

TEST_F(SceneTest, UpdatesRunInCreationOrder) {
  // The names are deliberately out of alphabetical order, so sorting by name can't pass for
  // creation order.
  for (const char* n : {"c", "a", "b"}) scene.CreateObject(n).AddComponent<Probe>(n);
  trace.clear();
  engine.Frame();
  // Drops the first frame's entries, which include the starts, leaving only the updates of the
  // second.
  trace.clear();
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"c.Update", "a.Update", "b.Update"}));
}

// The new component awakes as soon as it is added, inside the spawner's update, but its start and
// first update wait for the next frame. `done` limits the spawner to a single object.
TEST_F(SceneTest, ComponentCreatedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    void Update() override {
      if (!done) scene().CreateObject("late").AddComponent<Probe>("late");
      done = true;
    }
    bool done = false;
  };
  scene.CreateObject("s").AddComponent<Spawner>();
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake"}));
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update"}));
}

TEST_F(SceneTest, BuildDefersAwakeUntilFieldsAreSet) {
  struct Configured : Component {
    int value = 0;
    // Starts at -1 to tell the failures apart: -1 means `Awake` never ran, 0 that it ran before
    // the field was set.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  Configured* c = nullptr;
  scene.Build([&](Scene& s) {
    c = &s.CreateObject("x").AddComponent<Configured>();
    c->value = 5;
  });
  EXPECT_EQ(c->seenInAwake, 5);
}

TEST_F(SceneTest, InactiveObjectAwakesOnFirstActivationAndIsNotUpdated) {
  GameObject& go = scene.CreateObject("A");
  go.SetActive(false);
  Probe& p = go.AddComponent<Probe>("a");
  engine.Frame();
  EXPECT_TRUE(trace.empty());
  // Awake runs inside this call, not in the next frame. The single update counted below shows that
  // the earlier, inactive frame gave none.
  go.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake"}));
  engine.Frame();
  EXPECT_EQ(p.updates, 1);
}

TEST_F(SceneTest, RefsAnswerGoneAfterRemovalEvenWhenSlotsAreReused) {
  GameObject& a = scene.CreateObject("A");
  Probe& probe = a.AddComponent<Probe>("a");
  Ref<GameObject> ref(a);
  Ref<Probe> pref(probe);
  Ref<Transform> tref(a.transform());
  scene.DestroyImmediate(a);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(tref);
  // New objects may take over the freed slot. A reference that looked only at the slot would then
  // seem alive again and point to a stranger.
  for (int i = 0; i < 10; ++i) scene.CreateObject("filler");
  EXPECT_FALSE(ref) << "a new object in the old slot is not the old object";
}

TEST_F(SceneTest, DestroyingAParentRemovesItsChildren) {
  GameObject& parent = scene.CreateObject("P");
  GameObject& child = scene.CreateObject("C");
  child.transform().SetParent(&parent.transform());
  child.AddComponent<Probe>("c");
  Ref<GameObject> childRef(child);
  // Only the parent is destroyed. The child must get its own `OnDestroy` and vanish from searches
  // in the same frame.
  scene.Destroy(parent);
  engine.Frame();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(trace.back(), "c.OnDestroy");
  EXPECT_EQ(scene.Find("C"), nullptr);
}

// Destroying `a` requests the removal of `b` while removals are already under way. The single
// frame must therefore also handle requests added along the way, not just those present when it
// began.
TEST_F(SceneTest, RemovalDuringOnDestroyIsProcessedTheSameFrame) {
  struct Chain : Component {
    Ref<GameObject> next;
    void OnDestroy() override {
      if (next) scene().Destroy(*next);
    }
  };
  GameObject& a = scene.CreateObject("a");
  GameObject& b = scene.CreateObject("b");
  a.AddComponent<Chain>().next = &b;
  Ref<GameObject> bRef(b);
  scene.Destroy(a);
  engine.Frame();
  EXPECT_FALSE(bRef);
}

// The template holds one reference to its own child and one to an object outside it. In the copy
// the first must lead to the copy's child, and the second must stay as it was.
TEST_F(SceneTest, InstantiateClonesDeepAndRemapsReferencesIntoTheCopy) {
  GameObject& outside = scene.CreateObject("Outside");
  GameObject& tmpl = scene.CreateTemplate("Rider");
  GameObject& saw = scene.CreateTemplate("Saw");
  saw.transform().SetParent(&tmpl.transform());
  saw.transform().SetLocalPosition({0, 1, 0});
  auto& h = tmpl.AddComponent<Holder>();
  h.child = &saw;
  h.outside = &outside;
  h.childTransform = &saw.transform();
  tmpl.AddComponent<Probe>("rider");
  EXPECT_TRUE(trace.empty()) << "templates never wake";

  GameObject& copy = scene.Instantiate(tmpl, {5, 0, 2}, Rotation::Euler(0, 90, 0));
  auto* hc = copy.GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  ASSERT_TRUE(hc->child);
  EXPECT_NE(hc->child.get(), &saw);
  EXPECT_EQ(hc->child->transform().parent(), &copy.transform());
  EXPECT_EQ(hc->childTransform, &hc->child->transform());
  EXPECT_EQ(hc->outside.get(), &outside);
  EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 2));
  // The child sits one unit above its parent, and a turn about the vertical axis doesn't change
  // that, so its world height is 1.
  Vec3 sawWorld = hc->child->transform().position();
  EXPECT_NEAR(sawWorld.y, 1, 1e-6f);
  EXPECT_EQ(trace, (std::vector<std::string>{"rider.Awake"}));
  EXPECT_EQ(scene.FindObjectsOfType<Holder>().size(), 1u) << "the template is not part of the scene";
}

// Where several objects match, the one created first wins. Once `a` is inactive, the name search
// moves on to `b` and the type search returns two, unless it is asked for inactive ones too.
TEST_F(SceneTest, FindsByTypeNameAndTagInCreationOrderSkippingInactive) {
  GameObject& a = scene.CreateObject("N");
  GameObject& b = scene.CreateObject("N");
  GameObject& c = scene.CreateObject("M");
  a.AddComponent<Probe>("a");
  b.AddComponent<Probe>("b");
  c.AddComponent<Probe>("c");
  b.tag = "Player";
  c.tag = "Player";
  auto probes = scene.FindObjectsOfType<Probe>();
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(probes[0]->label, "a");
  EXPECT_EQ(probes[2]->label, "c");
  EXPECT_EQ(scene.Find("N"), &a);
  EXPECT_EQ(scene.FindWithTag("Player"), &b);
  a.SetActive(false);
  EXPECT_EQ(scene.Find("N"), &b);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 2u);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 3u);
}

TEST_F(SceneTest, FindWalksPaths) {
  GameObject& root = scene.CreateObject("Canvas");
  GameObject& stick = scene.CreateObject("Joystick");
  stick.transform().SetParent(&root.transform());
  EXPECT_EQ(scene.Find("Canvas/Joystick"), &stick);
  EXPECT_EQ(scene.Find("Canvas/Nothing"), nullptr);
}

// The scene keeps the build function and runs it again on reload, so `builds` and `loadCount()`
// both reach 2. The old level is gone, while the marked object lives on.
TEST_F(SceneTest, ReloadRebuildsTheSceneAndKeepsMarkedObjects) {
  int builds = 0;
  Ref<GameObject> kept;
  scene.Build([&](Scene& s) {
    ++builds;
    s.CreateObject("Level").AddComponent<Probe>("level");
    s.CreateTemplate("Tmpl");
    // Without this check the second build would create another "Audio" beside the one that
    // survived.
    if (!kept) {
      kept = &s.CreateObject("Audio");
      s.DontDestroyOnLoad(*kept);
    }
  });
  Ref<GameObject> level(scene.Find("Level"));
  scene.ReloadScene();
  engine.Frame();
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(level);
  EXPECT_TRUE(kept);
  ASSERT_NE(scene.Find("Level"), nullptr);
  EXPECT_NE(scene.Find("Level"), level.get());
  EXPECT_EQ(scene.loadCount(), 2);
}

TEST_F(SceneTest, ComponentRemovedAloneLeavesItsObject) {
  GameObject& go = scene.CreateObject("A");
  Probe& p = go.AddComponent<Probe>("a");
  // Like an object, a component stays until the frame ends, but its object outlives it.
  scene.Destroy(p);
  EXPECT_NE(go.GetComponent<Probe>(), nullptr) << "still there until the frame ends";
  engine.Frame();
  EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(go.alive());
}

TEST(Layers, NamesMapToIndicesAndMasks) {
  // Layer names are global, so they are reset before and after to keep tests from affecting each
  // other.
  Layers::Reset();
  Layers::Define(8, "Board");
  Layers::Define(9, "Hole");
  EXPECT_EQ(Layers::NameToLayer("Board"), 8);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  // Unknown names add no bit: 256 for layer 8 and 512 for layer 9 give 768.
  EXPECT_EQ(Layers::Mask({"Board", "Hole", "Nope"}), (1u << 8) | (1u << 9));
  EXPECT_EQ(Layers::LayerToName(9), "Hole");
  Layers::Reset();
}
