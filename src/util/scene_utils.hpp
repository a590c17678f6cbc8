#pragma once
// Developer routines on scene objects: paths, boxes and debug markers.
#include "platform/math/vec.hpp"
#include "platform/mesh/mesh.hpp"

#include <string>
#include <vector>

class GameObject;
class Transform;

namespace Utils {
/// The names of the object and its ancestors, root first, joined with "/".
std::string FullPath(const Transform& t);
/// The screen box (min x, min y, max x, max y) in pixels of the object's drawn mesh, seen by
/// the main camera; zero (logged) without a camera or a drawn mesh.
Vec4 GetScreenBox(const GameObject& go);
/// A new object "Debug" with a cube of scale 0.1 at each point.
GameObject& DebugObjects(const std::vector<Vec3>& points);
/// The world box around the drawn meshes below `g` (its own left out), grown from the first
/// child's position; the zero box when `g` has no children.
Bounds GetChildrenBounds(const GameObject& g);
/// The world box of `g`'s own drawn mesh; an empty box at its position when it draws none.
Bounds GetSelfBounds(const GameObject& g);
}  // namespace Utils
