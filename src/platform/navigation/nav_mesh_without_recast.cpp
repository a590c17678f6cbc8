// Navigation meshes where Recast/Detour cannot be linked (the WebAssembly build: Debian's
// library is native code and no source copy is at hand). Every build fails with a message, so
// agents stand still and the scene says why; the arena never builds a mesh.
#include "platform/navigation/nav_mesh.hpp"

struct NavMesh::Impl {};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<Vec3>&, const std::vector<int>&, const NavMeshSettings&,
                                        std::string& error) {
  error = "navigation meshes need Recast/Detour, which this build does not include";
  return nullptr;
}

bool NavMesh::SamplePosition(const Vec3&, float, Vec3&) const { return false; }
bool NavMesh::CalculatePath(const Vec3&, const Vec3&, std::vector<Vec3>&) const { return false; }
int NavMesh::polygonCount() const { return 0; }
