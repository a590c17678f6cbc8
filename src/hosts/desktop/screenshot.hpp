#pragma once
// Writes the window's back buffer as a PNG.
#include <string>

namespace Screenshot {
/// Reads `width` x `height` pixels of the bound framebuffer and writes them to `path`.
/// False with a message naming the file when it cannot.
bool Write(const std::string& path, int width, int height, std::string& error);
}  // namespace Screenshot
