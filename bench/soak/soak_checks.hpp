#pragma once
// What every frame of a soak must leave true: positions are numbers, the crossing registry
// holds (each pair names its key's point on a live line, no empty sets), the floor plus the
// pieces cut from it keep the starting area, and the scene does not grow without end.
#include "cutting/mesh_builders.hpp"
#include "geometry/areas.hpp"
#include "lines/intersection_registry.hpp"
#include "match/manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/scene.hpp"
#include "platform/shatter/shatter.hpp"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace soak {
constexpr std::size_t kMaxObjects = 4000;
constexpr double kAreaTolerance = 1e-3;  // of the starting floor area

// Keys and points exactly, as the registry compares them.
inline std::string Exact(const Vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline float FloorArea(Manager& m) {
  GameObject* p = m.plane.get();
  auto* f = p ? p->GetComponent<MeshFilter>() : nullptr;
  if (!f || !f->mesh) return 0;
  const Vec3 s = p->transform().localScale();
  return Utils::CalculateSurfaceArea(*f->mesh) * s.x * s.z;
}

// Everything a frame must leave true; the first breach found, or nothing.
struct Checker {
  double startArea = -1;
  double piecesArea = 0;
  std::map<ObjectId, bool> pieces;

  // On a frame whose floor was changed `byHand` (the developer hole cutter) the area counts
  // afresh from there.
  std::optional<std::string> Check(Engine& engine, bool byHand = false) {
    Scene& scene = engine.scene();
    for (GameObject* go : scene.objects())
      if (!Finite(go->transform().position())) return fmt::format("{} has a position that is not a number", go->name);
    if (scene.objects().size() > kMaxObjects)
      return fmt::format("{} objects in the scene (more than {})", scene.objects().size(), kMaxObjects);

    Manager* m = scene.FindObjectOfType<Manager>();
    if (!m) return std::nullopt;
    std::optional<std::string> bad;
    m->intersections->ForEach([&](const Vec3& key, const PairSet& set) {
      if (bad) return;
      if (set.empty()) bad = fmt::format("registry key {} has no pairs", Exact(key));
      for (const RegistryPair& p : set) {
        const CutLine* line = p.line.get();
        if (!line) {
          bad = fmt::format("registry key {} names a removed line", Exact(key));
        } else if (p.index < 0 || p.index >= line->points.positionCount()) {
          bad = fmt::format("registry key {} names index {} of a line of {} points", Exact(key), p.index,
                            line->points.positionCount());
        } else if (line->points.GetPosition(p.index) != key) {
          bad = fmt::format("registry key {} names point {} of {}, which is {}", Exact(key), p.index,
                            line->gameObject().name, Exact(line->points.GetPosition(p.index)));
        }
        if (bad) return;
      }
    });
    if (bad) return bad;

    for (Shatter* s : scene.FindObjectsOfType<Shatter>(true)) {
      const ObjectId id = s->gameObject().instanceId();
      if (pieces.count(id)) continue;
      pieces[id] = true;
      if (auto* f = s->GetComponent<MeshFilter>(); f && f->mesh) piecesArea += Utils::CalculateSurfaceArea(*f->mesh);
    }
    const double floor = FloorArea(*m);
    if (startArea < 0 || byHand) startArea = floor + piecesArea;
    if (std::abs(floor + piecesArea - startArea) > kAreaTolerance * startArea)
      return fmt::format("floor {} plus pieces {} is not the starting {}", floor, piecesArea, startArea);
    return std::nullopt;
  }
};

}  // namespace soak
