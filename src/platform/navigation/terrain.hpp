#pragma once
// Ground an agent walks on: the object's drawn mesh, with the material template that tells
// what kind of ground it is.
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"

#include <memory>

class Terrain : public Component {
 public:
  std::shared_ptr<Material> materialTemplate;
};
