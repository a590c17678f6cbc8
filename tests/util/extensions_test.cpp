#include "util/extensions.hpp"

#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

TEST(WeightedIndex, FirstIndexWhoseRunningSumPassesTheValue) {
  struct Case {
    const char* name;
    std::vector<float> weights;
    float u;
    int index;
  } cases[] = {
      {"below the first weight", {0.2f, 0.3f, 0.5f}, 0.1f, 0},
      {"at the first boundary", {0.2f, 0.3f, 0.5f}, 0.2f, 1},
      {"just below the second boundary", {0.2f, 0.3f, 0.5f}, 0.49f, 1},
      {"at the second boundary", {0.2f, 0.3f, 0.5f}, 0.5f, 2},
      {"at one", {0.2f, 0.3f, 0.5f}, 1.0f, 2},
      {"short sum: the last index absorbs the rest", {0.1f, 0.2f}, 0.9f, 1},
      {"short sum, within the weights", {0.1f, 0.2f}, 0.15f, 1},
      {"zero weight is never picked", {0, 1}, 0, 1},
      {"no weights", {}, 0.5f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Extensions::WeightedIndex(c.weights, c.u), c.index);
  }
}

TEST(GetRandIndex, DrawsItsValueFromThePlayGenerator) {
  const std::vector<float> weights{0.2f, 0.3f, 0.5f};
  Engine engine(7);
  Rng mirror(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Extensions::GetRandIndex(weights), Extensions::WeightedIndex(weights, mirror.Value()));
}

TEST(GetRand, PicksAtAUniformIndexAndEmptyGivesADefault) {
  const std::vector<int> list{10, 20, 30, 40};
  Engine engine(3);
  Rng mirror(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Extensions::GetRand(list), list[static_cast<std::size_t>(mirror.Range(0, 4))]);
  EXPECT_EQ(Extensions::GetRand(std::vector<int>{}), 0);
}

TEST(CountElement, CountsEqualElements) {
  EXPECT_EQ(Extensions::CountElement(std::vector<int>{1, 2, 1, 3, 1}, 1), 3);
  EXPECT_EQ(Extensions::CountElement(std::vector<int>{1, 2}, 5), 0);
  EXPECT_EQ(Extensions::CountElement(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}}, Vec3(0)), 2);
}

TEST(TotalCount, AddsUpTheInnerLists) {
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  GameObject& b = scene.CreateObject("b");
  std::vector<std::vector<GameObject*>> lists{{&a, &b}, {}, {&a}};
  EXPECT_EQ(Extensions::TotalCount(lists), 3);
  std::map<int, std::vector<std::vector<GameObject*>>> byKey{{0, lists}, {5, {{&b}}}};
  EXPECT_EQ(Extensions::TotalCount(byKey), 4);
  EXPECT_EQ(Extensions::TotalCount(std::map<int, std::vector<std::vector<GameObject*>>>{}), 0);
}

TEST(GetTransforms, OnePerObjectInOrder) {
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  GameObject& b = scene.CreateObject("b");
  EXPECT_EQ(Extensions::GetTransforms({&b, &a}), (std::vector<Transform*>{&b.transform(), &a.transform()}));
}

namespace {
struct Marker : Component {
  int id = 0;
};
}  // namespace

TEST(GetComponentInRealChildren, SearchesChildrenOnlyDepthFirstAndSkipsInactive) {
  Scene scene;
  GameObject& root = scene.CreateObject("root");
  root.AddComponent<Marker>().id = 1;
  EXPECT_EQ(Extensions::GetComponentInRealChildren<Marker>(root), nullptr) << "own component never counts";

  GameObject& off = scene.CreateObject("off");
  off.transform().SetParent(&root.transform());
  off.AddComponent<Marker>().id = 2;
  off.SetActive(false);
  GameObject& first = scene.CreateObject("first");
  first.transform().SetParent(&root.transform());
  GameObject& deep = scene.CreateObject("deep");
  deep.transform().SetParent(&first.transform());
  deep.AddComponent<Marker>().id = 3;
  GameObject& second = scene.CreateObject("second");
  second.transform().SetParent(&root.transform());
  second.AddComponent<Marker>().id = 4;

  Marker* found = Extensions::GetComponentInRealChildren<Marker>(root);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 3) << "the inactive child is skipped; the first child's descendant comes before the second child";
}

TEST(GetEstimateValue, FirstKeyWithinATenthInTheMapsOrder) {
  const std::vector<std::pair<Vec3, int>> map{{{5, 0, 5}, 1}, {{1.05f, 0, 0}, 2}, {{0.95f, 0, 0}, 3}};
  EXPECT_EQ(Extensions::GetEstimateValue(map, Vec3(1, 0, 0)), 2) << "two keys are near; the first met wins";
  EXPECT_TRUE(Extensions::ContainsEstimateKey(map, Vec3(1, 0, 0)));
  EXPECT_EQ(Extensions::GetEstimateValue(map, Vec3(5, 0.09f, 5)), 1);
  EXPECT_EQ(Extensions::GetEstimateValue(map, Vec3(5, 0.1f, 5)), -1) << "a distance of exactly 0.1 is not near";
  EXPECT_FALSE(Extensions::ContainsEstimateKey(map, Vec3(3, 0, 3)));
  EXPECT_EQ(Extensions::GetEstimateValue(std::vector<std::pair<Vec3, int>>{}, Vec3(0)), -1);
}

TEST(Shake, RoundsToTwoDecimalsWithHalvesToEven) {
  struct Case {
    float in, out;
  } cases[] = {
      {0.125f, 0.12f},   // 12.5 -> 12
      {0.375f, 0.38f},   // 37.5 -> 38
      {0.625f, 0.62f},   // 62.5 -> 62
      {-0.125f, -0.12f}, // -12.5 -> -12
      {1.125f, 1.12f},   // 112.5 -> 112
      {1.234f, 1.23f},
      {1.236f, 1.24f},
      {3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<Vec3> v{{c.in, -c.in, 0}};
    Extensions::Shake(v);
    EXPECT_FLOAT_EQ(v[0].x, c.out);
    EXPECT_FLOAT_EQ(v[0].y, -c.out);
    EXPECT_EQ(v[0].z, 0);
  }
}

TEST(ExtensionsOverride, ReplacesTheComponentsGivenAndKeepsThoseLeftAtInfinity) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  struct Case {
    float x, y, z;
    Vec3 expected;
  } cases[] = {
      {inf, 0.05f, inf, {1, 0.05f, 3}},   // the stay cut's use: the line height only
      {7, 8, 9, {7, 8, 9}},
      {inf, inf, inf, {1, 2, 3}},
      {-inf, inf, 0, {-inf, 2, 0}},       // only +infinity means "keep"
      {nan, 5, nan, {1, 5, 3}},           // not a number keeps as well
  };
  for (const Case& c : cases) {
    Vec3 got = Extensions::Override({1, 2, 3}, c.x, c.y, c.z);
    EXPECT_EQ(got, c.expected);
  }
}
