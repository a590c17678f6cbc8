#pragma once
// Named layers (0..31). The content names the game's layers; physics maps them to groups.
#include <string>
#include <string_view>

namespace Layers {
inline constexpr int kCount = 32;
/// Index of a named layer, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
/// Names a layer slot; later content may rename it.
void Define(int layer, std::string_view name);
/// Bit mask over the named layers; unknown names are ignored.
unsigned Mask(std::initializer_list<std::string_view> names);
/// Back to the built-in names only.
void Reset();
}  // namespace Layers
