#pragma once
// Reading a shown frame back from GL and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

/// A picture: RGBA bytes, rows from the top down, opaque.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

namespace Screenshot {
/// Reads `width` x `height` pixels of the bound framebuffer into `out`; false with a
/// message when there is nothing to read or GL refuses.
bool Read(int width, int height, Pixels& out, std::string& error);
/// Writes `pixels` to `path` as a PNG; false with a message naming the file when it cannot.
bool WritePng(const Pixels& pixels, const std::string& path, std::string& error);
}  // namespace Screenshot
