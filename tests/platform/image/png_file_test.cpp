/*
 * Checks the in-memory RGBA bitmap by itself, then its round trip through PNG files on disk. File
 * tests work in a temporary folder that the fixture makes and removes. Failures are reported
 * through a false or empty result plus an error text that has to contain the file name.
 */
#include "platform/image/png_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {
class PngFileTest : public ::testing::Test {
 protected:
  PngFileTest() {
    std::random_device rd;
    // A random suffix keeps test processes running at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("pogosaw-png-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  ~PngFileTest() override {
    std::error_code ec;
    // The error_code overload does not throw on a file system error, which matters inside a
    // destructor.
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};
}  // namespace

TEST(Bitmap, FilledHoldsTheColourInEveryPixel) {
  Bitmap img = Bitmap::Filled(3, 2, {1, 0, 0.2f, 1});
  ASSERT_TRUE(img.valid());
  EXPECT_EQ(img.pixelCount(), 6);
  EXPECT_EQ(img.rgba.size(), 24u);
  // 0.2 * 255 = 51, so this channel survives the conversion to bytes exactly.
  EXPECT_EQ(img.Pixel(2, 1), Color(1, 0, 51 / 255.0f, 1));
  img.SetPixel(0, 1, {0, 1, 0, 0.5f});
  // Pixel (0, 1) starts at byte (1 * 3 + 0) * 4 = 12. Its alpha, 0.5 * 255 = 127.5, is stored as
  // 128.
  EXPECT_EQ(img.rgba[12], 0);
  EXPECT_EQ(img.rgba[13], 255);
  EXPECT_EQ(img.rgba[15], 128);
  EXPECT_FALSE(Bitmap{}.valid());
  EXPECT_FALSE((Bitmap{2, 2, {1, 2, 3}}).valid()) << "too few bytes for its size";
}

TEST_F(PngFileTest, WrittenPictureReadsBackTheSame) {
  Bitmap img = Bitmap::Filled(4, 3, {0.1f, 0.5f, 0.9f, 1});
  // One odd pixel in a top corner makes a flipped or mirrored picture differ from the original.
  img.SetPixel(3, 0, {1, 1, 0, 1});
  std::string error;
  ASSERT_TRUE(PngFile::Write(dir / "a.png", img, error)) << error;
  auto back = PngFile::Read(dir / "a.png", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 4);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->rgba, img.rgba) << "rows stay top-down";
}

TEST_F(PngFileTest, FailuresNameTheFile) {
  std::string error;
  EXPECT_FALSE(PngFile::Write(dir / "empty.png", Bitmap{}, error));
  EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
  EXPECT_FALSE(PngFile::Write(dir / "no-such-folder" / "b.png", Bitmap::Filled(1, 1, {1, 1, 1, 1}), error));
  EXPECT_NE(error.find("b.png"), std::string::npos) << error;
  EXPECT_FALSE(PngFile::Read(dir / "missing.png", error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // read.
  std::ofstream(dir / "garbage.png") << "not a picture";
  EXPECT_FALSE(PngFile::Read(dir / "garbage.png", error));
  EXPECT_NE(error.find("garbage.png"), std::string::npos) << error;
}
