/*
 * Turns the live scene into the JSON sections of a state snapshot. Each section is built in a
 * local value from what a search of the scene finds, then moved into the caller's object. The
 * match and registry sections need a Manager, while the later ones do their own searches and
 * appear without it. Optional objects are tested first and their keys left out when missing, so a
 * reader must tell an absent key from a zero or an empty list.
 */
#include "content/state_report.hpp"

#include "characters/control_move.hpp"
#include "characters/match_tally.hpp"
#include "characters/prop.hpp"
#include "characters/web.hpp"
#if POGOSAW_MINING
#include "content/mining_report.hpp"
#endif
#include "geometry/areas.hpp"
#include "lines/cut_line.hpp"
#include "match/manager.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/world_text.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace Content {
namespace {
// Goes through the shortest decimal text that reads back as the same float, so 0.1f is reported as
// 0.1; a plain widening to double would give 0.10000000149011612. Infinity and NaN pass through as
// such, and the JSON library writes them as null.
double Num(float f) { return std::strtod(fmt::format("{}", f).c_str(), nullptr); }
// Three bare numbers in braces make a JSON array, [x, y, z], not an object.
nlohmann::ordered_json Vec(const Vec3& v) { return {Num(v.x), Num(v.y), Num(v.z)}; }
// A line that is gone counts as 0 points, the same as one that exists but is empty.
int Count(const Ref<LineRenderer>& l) { return l ? l->positionCount() : 0; }
int Count(const Ref<CutLine>& l) { return l ? l->points.positionCount() : 0; }
}  // namespace

// Sections already in `state` under the same names are replaced, others stay. The ordered JSON
// type keeps keys in the order they are added, so moving a block here changes the order of the
// output.
void ReportState(Scene& scene, nlohmann::ordered_json& state) {
  if (Manager* m = scene.FindObjectOfType<Manager>()) {
    int rivals = 0, players = 0;
    // The conditional picks which counter to raise, so each ControlMove is counted exactly once.
    for (ControlMove* c : scene.FindObjectsOfType<ControlMove>()) (c->useNPC ? rivals : players) += 1;
    // The level comes from the stored value, not from this Manager; difficulty and sky are worked
    // out from that same number, so the three agree.
    int level = Manager::StoredLevel();
    nlohmann::ordered_json match = {{"level", level},
                                    {"difficulty", Manager::DifficultyStep(level)},
                                    {"sky", Manager::SkyIndex(level)},
                                    {"finished", m->finished},
                                    {"rivals", rivals},
                                    {"players", players}};
    if (GameObject* p = m->plane.get()) match["floorScale"] = Vec(p->transform().localScale());
    if (GameObject* e = m->env.get()) match["envScale"] = Vec(e->transform().localScale());
    if (GameObject* w = m->skyPlane.get())
      if (auto* r = w->GetComponent<MeshRenderer>()) match["waterShown"] = r->enabled;
    if (GameObject* d = m->skyDomeTop.get()) match["domeEuler"] = Vec(d->transform().eulerAngles());
    if (GameObject* p = m->panelWin.get()) match["winPanel"] = p->activeSelf();
    if (GameObject* p = m->panelFail.get()) match["failPanel"] = p->activeSelf();
    if (ControlMove* pl = m->player.get()) {
      if (Text* t = pl->pogoTxt.get()) match["pogoText"] = t->text;
      if (Text* t = pl->webTxt.get()) match["webText"] = t->text;
    }
    if (MatchTally* t = scene.FindObjectOfType<MatchTally>()) {
      match["loopCuts"] = t->loopCuts;
      match["stayCuts"] = t->stayCuts;
      auto falls = nlohmann::ordered_json::array();
      for (const MatchTally::Gone& g : t->falls)
        falls.push_back({{"name", g.name}, {"npc", g.npc}, {"how", FallName(g.how)}, {"frame", g.frame}});
      match["falls"] = std::move(falls);
    }
    // `match` is emptied by the move, so new match keys must be added above this line.
    state["match"] = std::move(match);

    auto reg = nlohmann::ordered_json::array();
    m->intersections->ForEach([&](const Vec3& key, const PairSet& set) {
      auto pairs = nlohmann::ordered_json::array();
      // A pair can outlast its line, which then shows as -1. Otherwise the number is the serial of
      // the line's object, the same kind of number as "id" in the lines section, so the two can be
      // matched. The cast gives both branches one type.
      for (const RegistryPair& p : set)
        pairs.push_back({p.line ? static_cast<int>(p.line->gameObject().serial()) : -1, p.index});
      reg.push_back({{"point", Vec(key)}, {"pairs", std::move(pairs)}});
    });
    state["registry"] = std::move(reg);
  }

  auto characters = nlohmann::ordered_json::array();
  // Rivals and players share this list; "npc" tells them apart.
  for (ControlMove* c : scene.FindObjectsOfType<ControlMove>()) {
    characters.push_back({{"name", c->gameObject().name},
                          {"npc", c->useNPC},
                          {"position", Vec(c->transform().position())},
                          {"enableMove", c->enableMove},
                          {"moveSpeed", Num(c->moveSpeed)},
                          {"line", Count(c->line)},
                          {"lineVisual", Count(c->lineVisual)},
                          {"stayCount", c->stayCount},
                          {"cutsRequested", c->cutsRequested},
                          {"pogoCount", c->pogoCount},
                          {"webCount", c->webCount},
                          {"freezeRemain", c->freezeRemain},
                          {"tapJumping", c->tapJumping}});
  }
  state["characters"] = std::move(characters);

  auto lines = nlohmann::ordered_json::array();
  for (CutLine* l : scene.FindObjectsOfType<CutLine>()) {
    nlohmann::ordered_json o = {{"name", l->gameObject().name},
                                {"id", l->gameObject().serial()},
                                {"visual", l->visual},
                                {"points", l->positionCount()}};
    // JSON has no infinity, so an infinite spawn time is written as null. Both branches are
    // wrapped because a conditional needs one common type.
    o["spawnTime"] = std::isinf(l->spawnTime) ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(l->spawnTime);
    lines.push_back(std::move(o));
  }
  state["lines"] = std::move(lines);

  auto props = nlohmann::ordered_json::array();
  // A prop counts as collected once its transform hangs under a parent.
  for (Prop* p : scene.FindObjectsOfType<Prop>())
    props.push_back({{"type", TypeName(p->type)},
                     {"position", Vec(p->transform().position())},
                     {"collected", p->transform().parent() != nullptr}});
  state["props"] = std::move(props);

  // World texts: the countdowns over frozen riders.
  auto countdowns = nlohmann::ordered_json::array();
  for (WorldText* t : scene.FindObjectsOfType<WorldText>())
    countdowns.push_back({{"text", t->text}, {"position", Vec(t->transform().position())}});
  state["countdowns"] = std::move(countdowns);
  auto webs = nlohmann::ordered_json::array();
  for (Web* w : scene.FindObjectsOfType<Web>()) webs.push_back(Vec(w->transform().position()));
  state["webs"] = std::move(webs);
  if (Camera* cam = Camera::main()) state["cameraLocal"] = Vec(cam->transform().localPosition());

  // Found by object name, not through the Manager, so renaming the object silently drops this
  // section.
  if (GameObject* plane = scene.Find("Plane"))
    if (auto* f = plane->GetComponent<MeshFilter>(); f && f->mesh) {
      // In world units, as the cut measures it: the plate's own x and z scale applied.
      const Vec3& scale = plane->transform().localScale();
      // The x and z scales stretch a flat plate's area by their product: a mesh area of 100 at
      // scale 2 by 3 gives 600. Height scale plays no part, and neither does a parent's scale.
      state["floor"] = {{"vertices", f->mesh->vertexCount()},
                        {"triangles", f->mesh->triangleCount()},
                        {"area", Num(Utils::CalculateSurfaceArea(*f->mesh) * scale.x * scale.z)}};
    }

  // No mixer means no "sounds" key; a mixer that has played nothing gives an empty list.
  if (AudioMixer* mixer = AudioMixer::current()) {
    auto played = nlohmann::ordered_json::array();
    for (const auto& p : mixer->played()) played.push_back({{"clip", p.clip}, {"frame", p.frame}});
    state["sounds"] = std::move(played);
    // The key appears only when something was dropped, so without it the list above is complete.
    if (mixer->playedDropped() > 0) state["soundsDropped"] = mixer->playedDropped();  // older starts, let go
  }
  // Follows the same pattern as the sounds, including the count of dropped entries.
  if (Haptics* h = Haptics::current()) {
    auto req = nlohmann::ordered_json::array();
    for (const auto& r : h->requests()) req.push_back({{"kind", r.Name()}, {"frame", r.frame}});
    state["haptics"] = std::move(req);
    if (h->requestsDropped() > 0) state["hapticsDropped"] = h->requestsDropped();
  }
#if POGOSAW_MINING
  ReportMining(scene, state);
#endif
}
}  // namespace Content
