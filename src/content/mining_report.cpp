/*
 * Adds a "mining" entry to a JSON state with what the walker, its carts and its zones are doing.
 * It finds the walker and reaches the rest through it: the carts as children of its cart object,
 * the zones through its list of action relays. The scene is only read.
 */
#include "content/mining_report.hpp"

#include "content/mining.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/scene/scene.hpp"
#include "prototype/player_ctrl_saw.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace Content {
namespace {
// Goes through the shortest decimal text of the float, so 0.1f is written as 0.1 and not as the
// longer value a direct widening to double would give.
double Num(float f) { return std::strtod(fmt::format("{}", f).c_str(), nullptr); }
nlohmann::ordered_json Vec(const Vec3& v) { return {Num(v.x), Num(v.y), Num(v.z)}; }
}  // namespace

void ReportMining(Scene& scene, nlohmann::ordered_json& state) {
  PlayerCTRLSaw* walker = scene.FindObjectOfType<PlayerCTRLSaw>();
  // Without a walker the state is left as it was, with no "mining" key.
  if (!walker) return;
  nlohmann::ordered_json w = {{"name", walker->gameObject().name},
                              {"position", Vec(walker->transform().position())},
                              {"useCtrl", walker->useCtrl},
                              {"groundMat", walker->groundMat ? nlohmann::ordered_json(walker->groundMat->name)
                                                              : nlohmann::ordered_json(nullptr)}};
  // These two keys are left out, not set to null, when the component is missing.
  if (CharacterMover* m = walker->ctrl.get()) w["grounded"] = m->isGrounded();
  if (NavMeshAgent* a = walker->navme.get()) w["pathCorners"] = a->path().size();
  nlohmann::ordered_json mining;
  mining["walker"] = std::move(w);

  auto carts = nlohmann::ordered_json::array();
  auto gaps = nlohmann::ordered_json::array();
  // Each gap is measured from the one ahead, starting at the walker. With the walker at z = 0 and
  // carts at 1.5 and 3, the gaps are 1.5 and 1.5, one for each cart.
  Vec3 ahead = walker->transform().position();
  for (int i = 0; i < walker->CartCount(); ++i) {
    const Vec3 p = walker->carts->transform().GetChild(i)->position();
    carts.push_back(Vec(p));
    gaps.push_back(Num(glm::distance(ahead, p)));
    ahead = p;
  }
  mining["carts"] = std::move(carts);
  mining["cartGaps"] = std::move(gaps);

  auto zones = nlohmann::ordered_json::array();
  for (const auto& [action, relay] : walker->layerActions) {
    const ActionStayCollision* r = relay.get();
    // An entry whose relay is gone is skipped, so the list can be shorter than layerActions. A
    // zone without a ZoneVisits reports 0 firings and an empty visitor.
    if (!r) continue;
    const ZoneVisits* v = r->GetComponent<ZoneVisits>();
    zones.push_back({{"name", r->gameObject().name},
                     {"action", LogText(action)},
                     {"hasCollided", r->hasCollided},
                     {"fired", v ? v->fired : 0},
                     {"lastVisitor", v ? v->lastVisitor : ""}});
  }
  mining["zones"] = std::move(zones);
  state["mining"] = std::move(mining);
}
}  // namespace Content
