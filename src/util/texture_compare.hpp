#pragma once
// Whether two pictures show the same thing, pixel by pixel.
#include "platform/image/bitmap.hpp"

namespace Utils {
/// False when the pictures differ in size (or one holds fewer bytes than its size needs);
/// otherwise true when the share of pixels whose RGBA colours differ is at most `tolerance`.
/// Two pictures without pixels are the same.
bool CompareTexture2D(const Bitmap& a, const Bitmap& b, float tolerance);
}  // namespace Utils
