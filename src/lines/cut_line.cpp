#include "lines/cut_line.hpp"

#include "characters/control_move.hpp"
#include "lines/line_utils.hpp"
#include "lines/registry_shifts.hpp"
#include "match/manager.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

void CutLine::Awake() {
  cm = scene().FindObjectOfType<ControlMove>();
  line = GetComponent<LineRenderer>();
  mg = scene().FindObjectOfType<Manager>();
  if (ControlMove* c = cm.get()) step = c->step;
}

void CutLine::Start() {
  if (!visual) return;
  LineRenderer* l = line.get();
  Manager* m = mg.get();
  if (l && m && m->blackMat) l->SetMaterial(m->blackMat);
}

void CutLine::Update() {
  if (!(Time::timeAsDouble() - spawnTime > decayTime + kTimeSlack)) return;
  remain -= 1;
  if (remain >= 0 && !visual) return;
  remain = step;
  LineRenderer* l = line.get();
  if (!l) return;
  Utils::RemoveHeadFromLine(*l);
  if (Manager* m = mg.get()) RegistryShifts::Reduce(m->intersections, *l);
  if (l->positionCount() == 0) scene().Destroy(gameObject());
}
