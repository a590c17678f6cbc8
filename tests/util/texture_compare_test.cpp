/*
 * Checks that two pictures count as the same when the share of differing pixels is within the
 * tolerance, and that the answer does not depend on their order.
 */
#include "util/texture_compare.hpp"

#include <gtest/gtest.h>

namespace {
// Changes the first count pixels row by row, in alpha only, from 1 to 0.99. count may be at most w
// * h.
Bitmap WithDifferentPixels(int w, int h, int count) {
  Bitmap img = Bitmap::Filled(w, h, {0.2f, 0.4f, 0.6f, 1});
  for (int i = 0; i < count; ++i) img.SetPixel(i % w, i / w, {0.2f, 0.4f, 0.6f, 0.99f});
  return img;
}
}  // namespace

TEST(CompareTexture2D, ShareOfDifferingPixelsAgainstTheTolerance) {
  const Bitmap base = WithDifferentPixels(4, 4, 0);
  struct Case {
    const char* name;
    Bitmap other;
    float tolerance;
    bool same;
  } cases[] = {
      {"identical", base, 0, true},
      {"one pixel in sixteen, tolerance 1/16", WithDifferentPixels(4, 4, 1), 1.0f / 16, true},
      {"two pixels in sixteen, tolerance 1/16", WithDifferentPixels(4, 4, 2), 1.0f / 16, false},
      {"one pixel, no tolerance", WithDifferentPixels(4, 4, 1), 0, false},
      {"alpha alone counts", WithDifferentPixels(4, 4, 16), 0.99f, false},
      {"other size", WithDifferentPixels(4, 5, 0), 1, false},
      {"same pixel count, other shape", WithDifferentPixels(2, 8, 0), 1, false},
      {"bytes missing", Bitmap{4, 4, {0, 0, 0, 255}}, 1, false},
  };
  // A share equal to the tolerance still passes: 1 of 16 against 1/16 is the same, 2 of 16 is not.
  // A size mismatch fails even at tolerance 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::CompareTexture2D(base, c.other, c.tolerance), c.same);
    EXPECT_EQ(Utils::CompareTexture2D(c.other, base, c.tolerance), c.same) << "either way round";
  }
  EXPECT_TRUE(Utils::CompareTexture2D(Bitmap{}, Bitmap{}, 0)) << "nothing differs between two empty pictures";
}
