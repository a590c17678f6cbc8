#include "characters/control_move.hpp"
#include "lines/cut_line.hpp"
#include "platform/scene/scene.hpp"

void ControlMove::SplitLine() {
  GameObject* prefab = linePrefab.get();
  Transform* parent = transform().parent();
  // A fresh empty line from the template, beside the character.
  auto fresh = [&](const char* name, Ref<LineRenderer>& lr, Ref<CutLine>& c) {
    Lines::Detach(lr.get());
    lr = nullptr;
    c = nullptr;
    if (!prefab) return;
    GameObject& go = scene().Instantiate(*prefab, parent);
    go.name = name;
    lr = go.GetComponent<LineRenderer>();
    c = go.GetComponent<CutLine>();
    if (CutLine* line = c.get()) line->step = step;
  };
  fresh("Line", line, cl);
  // The logical line is never seen: opacity 0 from the start.
  if (LineRenderer* l = line.get()) l->material().color.a = 0;
  fresh("LineVisual", lineVisual, clv);
  if (CutLine* c = clv.get()) c->visual = true;  // before its Start, which gives it the black material
}
