#pragma once
// The arena's palette: six sky and water looks, the rivals' body colours, line and piece
// materials. Sky materials carry the zenith colour in `color` and the horizon in `emission`.
#include "platform/scene/material.hpp"

#include <memory>
#include <vector>

namespace Content {
struct Looks {
  std::vector<std::shared_ptr<Material>> sky;    // 6, by sky index
  std::vector<std::shared_ptr<Material>> water;  // 6, by sky index
  std::vector<Color> splash;                     // 6, by sky index
  std::vector<std::shared_ptr<Material>> rivals; // 8
  std::shared_ptr<Material> player, floor, white, black, saw, pogo, rock, eye;
};
Looks MakeLooks();
}  // namespace Content
