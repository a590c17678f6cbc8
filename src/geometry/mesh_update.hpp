#pragma once
// Refreshing the derived data of the meshes an object draws.
class GameObject;

namespace Utils {
/// Recomputes normals and tangents of the mesh of every mesh filter on `a` and its active
/// descendants and hands each mesh back to its filter.
void UpdateMesh(GameObject& a);
}  // namespace Utils
