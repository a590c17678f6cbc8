#pragma once
// How a surface is drawn. Renderers share materials until one asks for its own copy.
#include "platform/math/vec.hpp"

#include <memory>
#include <string>

struct Material {
  enum class Shading { Lit, Unlit, Water, Sky };

  std::string name;
  Color color{1, 1, 1, 1};
  Shading shading = Shading::Lit;
  /// Light the surface gives off on its own (flashes, effects).
  Color emission{0, 0, 0, 0};

  static std::shared_ptr<Material> Make(std::string name, Color color, Shading shading = Shading::Lit) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->shading = shading;
    return m;
  }
};
