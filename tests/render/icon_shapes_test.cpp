/*
 * Checks the triangle lists that icons are drawn from: whole triangles, inside the centred square
 * of the given box, and none at all without an icon or room.
 */
#include "render/icon_shapes.hpp"

#include <gtest/gtest.h>

namespace {
TEST(IconShapes, EveryIconDrawsTrianglesInsideItsSquare) {
  Rect box{{100, 50}, {200, 80}};  // wide: the icon sits in the centred 80 x 80 square
  for (Image::Icon icon : {Image::Icon::Pogo, Image::Icon::Web, Image::Icon::Pause, Image::Icon::Play,
                           Image::Icon::Restart, Image::Icon::Next}) {
    std::vector<Vec2> tris;
    IconShapes::Build(icon, box, tris);
    SCOPED_TRACE(static_cast<int>(icon));
    ASSERT_FALSE(tris.empty());
    EXPECT_EQ(tris.size() % 3, 0u);
    for (Vec2 p : tris) {
      // The square is as wide as the box is high: x runs from 100 + (200 - 80) / 2 = 160 to 240,
      // and y from 50 to 130.
      EXPECT_GE(p.x, 160 - 1e-3f);
      EXPECT_LE(p.x, 240 + 1e-3f);
      EXPECT_GE(p.y, 50 - 1e-3f);
      EXPECT_LE(p.y, 130 + 1e-3f);
    }
  }
}

TEST(IconShapes, NoIconOrNoRoomDrawsNothing) {
  std::vector<Vec2> tris;
  IconShapes::Build(Image::Icon::None, {{0, 0}, {50, 50}}, tris);
  // A box of zero width leaves a square of side 0.
  IconShapes::Build(Image::Icon::Play, {{0, 0}, {0, 50}}, tris);
  EXPECT_TRUE(tris.empty());
}
}  // namespace
