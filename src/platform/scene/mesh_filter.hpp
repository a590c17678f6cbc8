#pragma once
#include "platform/mesh/mesh.hpp"
#include "platform/scene/component.hpp"

#include <memory>

/// The mesh an object draws (and, with a mesh collider, collides with). Copies of an
/// object share the mesh until one is given a new one.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};
