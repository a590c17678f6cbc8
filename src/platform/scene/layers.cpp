/*
 * Layer names sit in one table shared by the whole program and built on first use. An empty entry
 * is an unnamed layer. Define accepts duplicates, and a search returns the lowest match.
 */
#include "platform/scene/layers.hpp"

#include <array>

namespace {
std::array<std::string, Layers::kCount>& Names() {
  // Only layer 0 has a name of its own; the game names the rest.
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed slot.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void Layers::Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) return;
  Names()[static_cast<std::size_t>(layer)] = std::string(name);
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Layers 0 and 3 give 1 | 8 = 9; the unsigned 1 keeps the shift for layer 31 in range.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

void Layers::Reset() {
  auto& n = Names();
  for (auto& s : n) s.clear();
  n[0] = "Default";
}
