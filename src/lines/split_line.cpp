#include "characters/control_move.hpp"
#include "lines/cut_line.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

namespace {
// Lets a line go: it moves to the scene root and starts its decay clock.
void Detach(LineRenderer* line) {
  if (!line) return;
  line->transform().SetParent(nullptr);
  if (auto* c = line->GetComponent<CutLine>()) c->spawnTime = Time::timeAsDouble();
}
}  // namespace

void ControlMove::SplitLine() {
  GameObject* prefab = linePrefab.get();
  Transform* parent = transform().parent();
  Detach(line.get());
  line = nullptr;
  cl = nullptr;
  if (prefab) {
    GameObject& go = scene().Instantiate(*prefab, parent);
    go.name = "Line";
    line = go.GetComponent<LineRenderer>();
    cl = go.GetComponent<CutLine>();
    // The logical line is never seen: opacity 0 from the start.
    if (line) line->material().color.a = 0;
  }
  Detach(lineVisual.get());
  lineVisual = nullptr;
  clv = nullptr;
  if (prefab) {
    GameObject& go = scene().Instantiate(*prefab, parent);
    go.name = "LineVisual";
    lineVisual = go.GetComponent<LineRenderer>();
    clv = go.GetComponent<CutLine>();
    if (clv) clv->visual = true;  // before its Start, which gives it the black material
  }
}
