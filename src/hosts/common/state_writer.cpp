/*
 * Builds a JSON picture of the engine, lets the game add its own sections and writes the result to
 * a file. Write calls Text, which calls Snapshot; ordered_json keeps keys in the order they are
 * set, so the layout stays the same between snapshots.
 */
#include "hosts/common/state_writer.hpp"

#include "content/state_report.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/layers.hpp"
#include "platform/store/atomic_file.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace StateWriter {
// Widening 0.05f straight to double would print as 0.05000000074505806; going through the short
// text gives the double nearest to 0.05.
double Num(float f) { return std::strtod(fmt::format("{}", f).c_str(), nullptr); }

namespace {
nlohmann::ordered_json Vec(const Vec3& v) { return {Num(v.x), Num(v.y), Num(v.z)}; }
}  // namespace

nlohmann::ordered_json Snapshot(Engine& engine) {
  nlohmann::ordered_json s;
  Clock& clock = engine.clock();
  s["frame"] = clock.frameCount();
  s["gameTime"] = Num(static_cast<float>(clock.time()));
  s["timeScale"] = Num(clock.timeScale());
  auto objects = nlohmann::ordered_json::array();
  for (GameObject* go : engine.scene().objects()) {
    // The scene can still list objects that are marked for removal; they are left out.
    if (go->pendingRemoval()) continue;
    nlohmann::ordered_json o;
    o["name"] = go->name;
    o["id"] = go->serial();
    o["layer"] = Layers::LayerToName(go->layer);
    o["active"] = go->activeInHierarchy();
    o["position"] = Vec(go->transform().position());
    // Refers to the parent's "id"; a root object has no such key.
    if (Transform* p = go->transform().parent()) o["parent"] = p->gameObject().serial();
    objects.push_back(std::move(o));
  }
  s["objects"] = std::move(objects);
  Content::ReportState(engine.scene(), s);
  return s;
}

std::string Text(Engine& engine) { return Snapshot(engine).dump(2) + '\n'; }

bool Write(Engine& engine, const std::string& path, std::string& error) {
  if (std::string why = AtomicFile::Write(path, Text(engine)); !why.empty()) {
    error = fmt::format("{}: cannot write the state file ({})", path, why);
    return false;
  }
  return true;
}
}  // namespace StateWriter
