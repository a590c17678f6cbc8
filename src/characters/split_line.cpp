#include "characters/control_move.hpp"
#include "lines/cut_line.hpp"
#include "platform/scene/scene.hpp"

void ControlMove::SplitLine() {
  GameObject* prefab = linePrefab.get();
  Transform* parent = transform().parent();
  const CutLine* pattern = prefab ? prefab->GetComponent<CutLine>() : nullptr;

  // The logical line is never seen: it is the template's CutLine alone, which keeps its
  // points itself, without the template's renderer.
  Lines::Detach(line.get());
  line = nullptr;
  if (prefab) {
    GameObject& go = scene().CreateObject("Line");
    go.transform().SetParent(parent, false);
    CutLine& c = go.AddComponent<CutLine>();
    if (pattern) c.decayTime = pattern->decayTime;
    c.step = step;
    line = &c;
  }

  // The visual line: a fresh empty clone of the template beside the character.
  Lines::Detach(clv.get());
  lineVisual = nullptr;
  clv = nullptr;
  if (!prefab) return;
  GameObject& go = scene().Instantiate(*prefab, parent);
  go.name = "LineVisual";
  lineVisual = go.GetComponent<LineRenderer>();
  clv = go.GetComponent<CutLine>();
  if (CutLine* c = clv.get()) {
    c->step = step;
    c->visual = true;  // before its Start, which gives it the black material
  }
}
