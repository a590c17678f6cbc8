/*
 * Drives a train of three carts through whole engine frames and checks how it follows its leader.
 * A test moves the leader, runs a frame so that CartTrain can react, then reads the carts back as
 * children of the train object.
 */
#include "prototype/cart_train.hpp"

#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {
class CartTrainTest : public ::testing::Test {
 protected:
  CartTrainTest() {
    leader = &engine.scene().CreateObject("Walker");
    GameObject& train = engine.scene().CreateObject("Carts");
    carts = &train.AddComponent<CartTrain>();
    carts->leader = leader;
    // The carts start at z = -1.2, -2.4 and -3.6, already at their spacing behind a leader at the
    // origin. Child order is the order in the train.
    for (int i = 1; i <= 3; ++i) {
      GameObject& c = engine.scene().CreateObject("Cart");
      c.transform().SetParent(&train.transform());
      c.transform().SetPosition({0, 0, -1.2f * static_cast<float>(i)});
    }
  }
  Vec3 Cart(int i) { return carts->transform().GetChild(i)->position(); }
  Engine engine;
  GameObject* leader;
  CartTrain* carts;
};
}  // namespace

TEST_F(CartTrainTest, CartsTrailTheLeaderAtTheirSpacing) {
  for (int f = 0; f < 60; ++f) {
    leader->transform().SetPosition({0.1f * static_cast<float>(f), 0, 0.05f * static_cast<float>(f)});
    engine.Frame();
  }
  Vec3 ahead = leader->transform().position();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glm::distance(ahead, Cart(i)), 1.2f, 1e-4f) << "cart " << i;
    EXPECT_LT(Cart(i).x, ahead.x) << "behind, on the way the leader came";
    // Each cart is measured against the one before it, not against the leader.
    ahead = Cart(i);
  }
  EXPECT_NEAR(Rotation::EulerAngles(carts->transform().GetChild(0)->rotation()).y,
              glm::degrees(std::atan2(leader->transform().position().x - Cart(0).x,
                                      leader->transform().position().z - Cart(0).z)),
              0.5f)
      << "facing the one ahead";
}

TEST_F(CartTrainTest, LeaderComingCloseDoesNotPushTheCarts) {
  // The leader is now 0.6 from the first cart, under the 1.2 spacing. Carts are pulled when the
  // gap is too long and not pushed when it is too short.
  leader->transform().SetPosition({0, 0, -0.6f});
  engine.Frame();
  EXPECT_EQ(Cart(0), Vec3(0, 0, -1.2f)) << "0.6 from the leader: left where it was";
  EXPECT_NEAR(Cart(2).z, -3.6f, 1e-5f);
}
