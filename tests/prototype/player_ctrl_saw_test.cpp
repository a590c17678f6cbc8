/*
 * Runs the walker in the small scene of WalkerTest, frame by frame. A test calls Build, which
 * wakes the walker after an optional setup step, lets it settle if it is to move, overrides an
 * input axis and compares position, animator values and flags after a number of frames. A frame
 * lasts 1/30 second here, so 30 frames are one second. Build makes new objects, so pointers taken
 * before it must not be used after it.
 */
#include "walker_fixture.hpp"

#include "platform/fx/particle_system.hpp"
#include "platform/log/debug.hpp"

#include <cmath>
#include <memory>

TEST_F(WalkerTest, TinyAxesCountAsNoInputLargerOnesSteer) {
  // The dead zone ends somewhere between 0.005 and 0.02, and both signs are tried. At 0.02 the
  // walker covers 7 x 0.02 x 0.5 = 0.07 units in a second.
  struct Case {
    float vertical;
    bool moves;
  } cases[] = {{0.005f, false}, {-0.005f, false}, {0.02f, true}, {-0.02f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertical);
    Build();
    Frames(20);  // settle on the ground
    const Vec3 start = Position();
    engine.input().SetAxisOverride("Vertical", c.vertical);
    Frames(30);
    const float moved = Position().z - start.z;
    if (c.moves) {
      EXPECT_NEAR(moved, c.vertical * 3.5f, 0.01f) << "7 x input x 0.5 units per second, along the camera";
      EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), std::abs(c.vertical));
    } else {
      EXPECT_NEAR(moved, 0, 1e-4f);
      EXPECT_EQ(anim->GetFloat("Speed"), 0);
    }
    // The input belongs to the engine, not to the scene that Build replaces, so the override is
    // removed before the next case settles.
    engine.input().ClearAxisOverride("Vertical");
  }
}

TEST_F(WalkerTest, SteeringStaysFlatOnRaisedGround) {
  // At height 5 a direction with the walker's height in it would point mostly upward.
  Build(5, 5);
  Frames(20);
  const Vec3 start = Position();
  engine.input().SetAxisOverride("Vertical", 1);
  Frames(30);
  // Full input for one second gives 7 x 1 x 0.5 = 3.5 units, the same as on ground at height 0.
  EXPECT_NEAR(Position().z - start.z, 3.5f, 0.05f);
  EXPECT_NEAR(Position().y, 5, 0.05f);
  EXPECT_NEAR(Position().x, start.x, 1e-3f);
}


TEST_F(WalkerTest, FallsUnderItsOwnGravityAndRestsOnTheGround) {
  Build(0, 3);
  // The speed grows before each drop, so ten frames add up 1 + 2 + ... + 10 = 55 steps of 9.8 x
  // 0.5 / 900, about 0.3 units. The walker is still well above the ground.
  Frames(10);
  // Each frame it drops appliedGravity x dt x 0.5, appliedGravity growing by -9.8 dt a frame.
  EXPECT_NEAR(3 - Position().y, 9.8f * 0.5f / 900 * 55, 0.01f);
  EXPECT_NEAR(walker->appliedGravity, -9.8f * 10 / 30, 1e-4f);
  EXPECT_FALSE(mover->useGravity) << "the mover's own gravity stays out of it";
  Frames(80);
  EXPECT_TRUE(mover->isGrounded());
  // Landing puts the gathered speed back to the constant value, so it does not keep growing while
  // the walker stands.
  EXPECT_EQ(walker->appliedGravity, walker->constantGravity);
  EXPECT_NEAR(Position().y, 0, 0.05f);
}

TEST_F(WalkerTest, TurnsItsBackToTheWayItGoesAndSawsWhileMoving) {
  Build();
  Frames(10);
  engine.input().SetAxisOverride("Horizontal", 1);  // east, along the camera's right
  // Two seconds leave time for the turn to finish before the angle is read.
  Frames(60);
  EXPECT_TRUE(sawPlaying);
  EXPECT_NEAR(walker->transform().eulerAngles().y, 270, 1) << "heading 90, plus 180";
  engine.input().SetAxisOverride("Horizontal", 0);
  Frames(2);
  EXPECT_FALSE(sawPlaying);
}

TEST_F(WalkerTest, StartPoseKeepsEulerAnglesInOneTurn) {
  // The pose is set before the walker wakes, because transform0 records where it starts. A yaw of
  // -90 is stored as 270.
  Build(0, 0, [](PlayerCTRLSaw& w) {
    w.transform().SetPosition({2, 0, 3});
    w.transform().SetRotation(Rotation::Euler(0, -90, 0));
  });
  Frames(1);
  EXPECT_EQ(walker->transform0.position, Vec3(2, 0, 3));
  EXPECT_NEAR(walker->transform0.eulerAngles.y, 270, 1e-3f);
}

TEST_F(WalkerTest, LayerCapacityIsAThirdOfTheCartRoundedUp) {
  Build();
  struct Case {
    // Three to a layer, with a part layer counting as a whole one: 4 gives 2 and 10 gives 4.
    int capacity, layers;
  } cases[] = {{1, 1}, {3, 1}, {4, 2}, {9, 3}, {10, 4}};
  for (const auto& c : cases) {
    walker->cartCapacity = c.capacity;
    EXPECT_EQ(walker->LayerCapacity(), c.layers) << c.capacity;
  }
}

TEST_F(WalkerTest, CartsGoOneAndAHalfBehindEachOther) {
  // Facing +x makes "behind" -x, so the distances below show up in x alone and z must stay put.
  Build(0, 0, [](PlayerCTRLSaw& w) { w.transform().SetRotation(Rotation::Euler(0, 90, 0)); });  // facing +x
  EXPECT_EQ(walker->CartCount(), 0);
  EXPECT_EQ(walker->LastCart(), nullptr);
  GameObject* first = walker->AddCart();
  ASSERT_NE(first, nullptr);
  const Vec3 w = Position();
  EXPECT_NEAR(first->transform().position().x, w.x - 1.2f, 1e-5f) << "1.2 behind the walker";
  walker->AddCart();
  GameObject* third = walker->AddCart();
  EXPECT_EQ(walker->CartCount(), 3);
  EXPECT_EQ(walker->LastCart(), third);
  // Three gaps of 1.2 from the walker make 3.6.
  EXPECT_NEAR(third->transform().position().x, w.x - 3.6f, 1e-4f) << "1.2 behind the second";
  EXPECT_NEAR(third->transform().position().z, w.z, 1e-4f);
  EXPECT_LT(Rotation::Angle(third->transform().rotation(), walker->transform().rotation()), 1e-3f);
}

// The load is fitted by comparing its longest side with the tub's narrowest, which is 1, and
// keeping 0.8 of that: 1 / 2 x 0.8 = 0.4 for the wide load and 1 / 3 x 0.8 for the long one. The
// small load would get 4 and is capped at 0.5. In the last case the side rule gives 1.6, so the
// 0.4 comes from the capacity of 100.
TEST_F(WalkerTest, ComputeScaleFitsTheLoadAndNeverExceedsAHalf) {
  Build();
  walker->AddCart();  // its tub spans 1 x 1 x 2
  struct Case {
    const char* name;
    Vec3 size;
    int capacity;
    float scale;
  } cases[] = {
      {"wide load: the narrowest side limits", {2, 2, 2}, 1, 0.4f},
      {"long load", {0.5f, 0.5f, 3}, 1, 1.0f / 3 * 0.8f},
      {"small load: capped", {0.2f, 0.2f, 0.2f}, 1, 0.5f},
      {"many to a cart: the share of room limits", {0.5f, 0.5f, 0.5f}, 100, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    walker->cartCapacity = c.capacity;
    GameObject& load = engine.scene().CreateObject("Load");
    load.AddComponent<MeshFilter>().mesh = Primitives::Box(c.size);
    load.AddComponent<MeshRenderer>();
    Vec3 s = walker->ComputeScale(load);
    EXPECT_NEAR(s.x, c.scale, 1e-4f);
    // One factor serves all three axes, so the load keeps its proportions.
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.y, s.z);
    EXPECT_LE(s.x, 0.5f);
  }
}

TEST_F(WalkerTest, MineSpeedScalesTheStartingValueAndLevelUpRestartsBothEffects) {
  Build(0, 0, [&](PlayerCTRLSaw& w) {
    for (auto* slot : {&w.healBig, &w.healOnce}) {
      GameObject& fx = engine.scene().CreateObject("Heal");
      auto& ps = fx.AddComponent<ParticleSystem>();
      // Without this the effects could already be playing before LevelUp, and the checks after it
      // would prove nothing.
      ps.playOnAwake = false;
      *slot = &ps;
    }
  });
  // The starting value is the MineSpeed of 2 that the fixture puts on the animator before the
  // walker wakes. UpdateMineSpeed multiplies that: 2 x 1.5 = 3.
  EXPECT_EQ(walker->mineSpeed0, 2);
  walker->UpdateMineSpeed(1.5f);
  EXPECT_EQ(anim->GetFloat("MineSpeed"), 3);
  EXPECT_FALSE(walker->healBig->isPlaying());
  walker->LevelUp();
  EXPECT_TRUE(walker->healBig->isPlaying());
  EXPECT_TRUE(walker->healOnce->isPlaying());
}

TEST_F(WalkerTest, ActionBoundTwiceIsRejectedWithTheActionAndTheObject) {
  auto log = std::make_shared<MemorySink>();
  // The sink has to be in place before Build, since the bindings are read and the complaint is
  // logged while the scene wakes.
  Debug::AddSink(log);
  ActionStayCollision* first = nullptr;
  Build(0, 0, [&](PlayerCTRLSaw& w) {
    first = &engine.scene().CreateObject("ZoneA").AddComponent<ActionStayCollision>();
    auto& second = engine.scene().CreateObject("ZoneB").AddComponent<ActionStayCollision>();
    auto& trade = engine.scene().CreateObject("ZoneC").AddComponent<ActionStayCollision>();
    // The repeated Dig comes last, with Trade in between, so the result also shows that a rejected
    // binding does not cost the others theirs.
    w.layerActionsTmp = {{PlayerCTRLSaw::Action::Dig, first},
                         {PlayerCTRLSaw::Action::Trade, &trade},
                         {PlayerCTRLSaw::Action::Dig, &second}};
  });
  Debug::RemoveSink(log);
  ASSERT_EQ(walker->layerActions.size(), 2u);
  EXPECT_EQ(walker->layerActions[PlayerCTRLSaw::Action::Dig].get(), first) << "the first binding stands";
  EXPECT_TRUE(log->Contains("PlayerCTRLSaw " + LogText(walker->gameObject()) +
                            ": layerActionsTmp binds Dig more than once; only its first binding is kept"));
}

TEST_F(WalkerTest, WithoutTheMoverTheAgentFollowsTheStickOverTheNavigationMesh) {
  Build();
  Frames(10);
  // Hands the steering from the mover to the agent; the same stick input must then give about the
  // same speed, this time along a path on the navigation mesh.
  walker->SetUseCtrl(false);
  EXPECT_TRUE(mover->useGravity) << "the mover only holds it to the ground now";
  const Vec3 start = Position();
  engine.input().SetAxisOverride("Vertical", 1);
  Frames(30);
  EXPECT_NEAR(Position().z - start.z, 3.5f, 0.3f) << "the agent's speed";
  EXPECT_NEAR(Position().y, 0, 0.15f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(walker->groundMat, grass);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1);
}

TEST_F(WalkerTest, GroundMaterialComesFromTerrainUnderfoot) {
  Build();
  GameObject& ground = *engine.scene().Find("Ground");
  GameObject& wall = engine.scene().CreateObject("Wall");
  // The contacts are handed in directly, without physics. The last value is the contact normal:
  // pointing up means the object is underfoot.
  walker->OnCollisionStay({&ground, Vec3(0), Vec3(0, 1, 0)});
  EXPECT_EQ(walker->groundMat, grass);
  // The material is still grass from the call before, so a null here shows that a side contact
  // clears it.
  walker->OnCollisionStay({&ground, Vec3(0), Vec3(1, 0, 0)});
  EXPECT_EQ(walker->groundMat, nullptr) << "a side contact is no ground";
  walker->OnCollisionEnter({&wall, Vec3(0), Vec3(0, 1, 0)});
  EXPECT_EQ(walker->groundMat, nullptr) << "standing on what is not terrain";
}
