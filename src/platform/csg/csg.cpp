/*
 * Validates and places two meshes, then hands them to a planar or a general boolean path. Each
 * public method starts with Prepare, which either ends the call with a failure or an uncut copy,
 * or leaves operands the paths can rely on: in range, the cutter closed and facing out.
 * FindPlanarCase then tells whether the planar path applies; if not, Difference falls back to
 * corefinement, while DifferencePlanar and SplitPlanar fail. DifferenceGeneral skips that
 * question. Failures are logged as well as returned.
 */
#include "platform/csg/csg.hpp"

#include "platform/csg/corefine_boolean.hpp"
#include "platform/csg/placed_mesh.hpp"
#include "platform/csg/planar_boolean.hpp"
#include "platform/csg/prism_outline.hpp"
#include "platform/log/debug.hpp"

#include <cmath>
#include <optional>

namespace {

// Heights closer than this count as one: a flat plate, a prism's cap.
constexpr double kHeightTolerance = 1e-5;

struct Operands {
  PlacedMesh a;
  PlacedMesh b;
  std::string name;
  const std::vector<Vec2>* uv = nullptr;  // a's, handed back when nothing is cut
};

CsgResult Failure(std::string why) {
  Debug::Log("Csg: {0}", why);
  return CsgResult{false, Mesh(), std::move(why)};
}

// The paths report their own failures in the result; the log gets them too.
CsgResult Logged(CsgResult r) {
  if (!r.ok) Debug::Log("Csg: {0}", r.error);
  return r;
}

CsgResult Unchanged(const Operands& ops) { return CsgResult{true, ops.a.ToMeshAsIs(ops.name, *ops.uv), {}}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::optional<std::string> CheckPlacement(const Placement& p, const char* which) {
  const Quat& q = p.rotation;
  if (!Finite(p.position) || !Finite(p.scale) || !std::isfinite(q.w) || !Finite(Vec3(q.x, q.y, q.z))) {
    return fmt::format("{} placement is not finite", which);
  }
  // The length need not be 1, but a quaternion near zero describes no rotation.
  if (glm::length(glm::dquat(q)) < 1e-6) return fmt::format("{} placement has a zero rotation", which);
  return std::nullopt;
}

// Checks and places both operands. Returns the result at once when the inputs are bad or
// nothing can be cut; otherwise fills `ops`, with `b` facing out.
std::optional<CsgResult> Prepare(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb,
                                 Operands& ops) {
  if (!a.IsValid()) return Failure(fmt::format("mesh '{}' names vertices it does not have", a.name));
  if (!b.IsValid()) return Failure(fmt::format("cutter mesh '{}' names vertices it does not have", b.name));
  if (auto e = CheckPlacement(pa, "first")) return Failure(*e);
  if (auto e = CheckPlacement(pb, "cutter")) return Failure(*e);

  ops.name = a.name;
  // Points into the caller's mesh, so `ops` must not outlive `a`.
  ops.uv = &a.uv();
  ops.a = PlacedMesh::Place(a, pa);
  ops.b = PlacedMesh::Place(b, pb);
  // Runs before the box and volume tests, where a NaN would make comparisons false and slip
  // through.
  if (!ops.a.InRange(Csg::kMaxCoordinate)) {
    return Failure(fmt::format("mesh '{}' has coordinates that are not finite or beyond {}", a.name,
                               Csg::kMaxCoordinate));
  }
  if (!ops.b.InRange(Csg::kMaxCoordinate)) {
    return Failure(fmt::format("cutter mesh '{}' has coordinates that are not finite or beyond {}", b.name,
                               Csg::kMaxCoordinate));
  }

  // Tested before closedness: a flat cutter encloses nothing and leaves `a` whole, even if its
  // surface is open.
  if (ops.a.empty() || ops.b.empty() || ops.b.IsCoplanar()) return Unchanged(ops);
  if (!ops.b.IsClosed()) return Failure(fmt::format("cutter mesh '{}' is not closed", b.name));
  auto [alo, ahi] = ops.a.Box();
  auto [blo, bhi] = ops.b.Box();
  // Strict comparisons: boxes that merely touch, one ending at x = 1 where the other starts, are
  // not apart and go on.
  const bool apart = ahi.x < blo.x || bhi.x < alo.x || ahi.y < blo.y || bhi.y < alo.y || ahi.z < blo.z || bhi.z < alo.z;
  if (apart) return Unchanged(ops);

  const double volume = ops.b.SignedVolume();
  const glm::dvec3 size = bhi - blo;
  // The limit scales with the cutter's box, so a small cutter is not mistaken for an empty one: a
  // 2 x 3 x 4 box gives 2.4e-11.
  if (std::abs(volume) <= 1e-12 * size.x * size.y * size.z) return Unchanged(ops);
  if (volume < 0) ops.b.ReverseFaces();  // an inside-out cutter still means its bounded side
  return std::nullopt;
}

struct PlanarCase {
  PlacedMesh::Flat flat;
  PrismOutline outline;
};

// The outline is looked for at the height found for `a`, hence the order of the two searches.
std::optional<PlanarCase> FindPlanarCase(const Operands& ops) {
  auto flat = ops.a.FindFlat(kHeightTolerance);
  if (!flat) return std::nullopt;
  auto outline = PrismOutline::Find(ops.b, flat->height, kHeightTolerance);
  if (!outline) return std::nullopt;
  return PlanarCase{*flat, std::move(*outline)};
}

}  // namespace

CsgResult Csg::Difference(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb) {
  Operands ops;
  // A value here can also be a success, the uncut mesh. It bypasses Logged because Failure has
  // already logged any error.
  if (auto early = Prepare(a, pa, b, pb, ops)) return std::move(*early);
  if (auto planar = FindPlanarCase(ops)) {
    // A crossing outline fails here instead of trying the general path.
    if (!PlanarBoolean::IsSimple(planar->outline)) return Failure("cutter outline crosses itself");
    return Logged(PlanarBoolean::Subtract(ops.a, planar->flat, planar->outline, ops.name));
  }
  return Logged(CorefineBoolean::Subtract(ops.a, ops.b, ops.name));
}

CsgResult Csg::DifferenceGeneral(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb) {
  Operands ops;
  if (auto early = Prepare(a, pa, b, pb, ops)) return std::move(*early);
  return Logged(CorefineBoolean::Subtract(ops.a, ops.b, ops.name));
}

CsgResult Csg::DifferencePlanar(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb) {
  Operands ops;
  if (auto early = Prepare(a, pa, b, pb, ops)) return std::move(*early);
  auto planar = FindPlanarCase(ops);
  if (!planar) return Failure("planar path needs a flat mesh and a vertical prism through its height");
  if (!PlanarBoolean::IsSimple(planar->outline)) return Failure("cutter outline crosses itself");
  return Logged(PlanarBoolean::Subtract(ops.a, planar->flat, planar->outline, ops.name));
}

CsgSplit Csg::SplitPlanar(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb, double snap) {
  Operands ops;
  // An uncut `a` goes whole to the outside, with an empty inside and no outline.
  if (auto early = Prepare(a, pa, b, pb, ops)) return {early->ok, std::move(early->mesh), Mesh(a.name), early->error, {}};
  // Failure is called for its log line; only its error text is kept.
  auto failed = [](std::string why) { return CsgSplit{false, Mesh(), Mesh(), Failure(std::move(why)).error, {}}; };
  auto planar = FindPlanarCase(ops);
  if (!planar) return failed("planar path needs a flat mesh and a vertical prism through its height");
  if (!PlanarBoolean::IsSimple(planar->outline)) return failed("cutter outline crosses itself");
  CsgSplit split = PlanarBoolean::Split(ops.a, planar->flat, planar->outline, ops.name, snap);
  // Logged takes a CsgResult, so a failed split is logged by hand.
  if (!split.ok) Debug::Log("Csg: {0}", split.error);
  return split;
}
