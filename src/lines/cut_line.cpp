/*
 * Shortens a released line from its head, point by point, and destroys its object once no points
 * remain; Detach starts the clock that Update waits on.
 */
#include "lines/cut_line.hpp"

#include "lines/line_utils.hpp"
#include "lines/match_services.hpp"
#include "lines/registry_shifts.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

void CutLine::Awake() {
  line = GetComponent<LineRenderer>();
  mg = scene().FindObjectOfType<MatchServices>();
}

void CutLine::Start() {
  if (!visual) return;
  LineRenderer* l = line.get();
  MatchServices* m = mg.get();
  if (l && m && m->blackMat) l->SetMaterial(m->blackMat);
}

void CutLine::Update() {
  // While spawnTime is infinity the difference is minus infinity, so an attached line never gets
  // past this test.
  if (!(Time::timeAsDouble() - spawnTime > decayTime + kTimeSlack)) return;
  remain -= 1;
  // With remain 0 and step 10, the first due update removes a point, then every eleventh; visual
  // lines lose one each update.
  if (remain >= 0 && !visual) return;
  remain = step;
  LineRenderer* l = line.get();
  if (!l) return;
  Utils::RemoveHeadFromLine(*l);
  if (MatchServices* m = mg.get()) RegistryShifts::Reduce(m->intersections, *l);
  if (l->positionCount() == 0) scene().Destroy(gameObject());
}

namespace Lines {
void Detach(LineRenderer* line) {
  if (!line) return;
  line->transform().SetParent(nullptr);
  if (auto* c = line->GetComponent<CutLine>()) c->spawnTime = Time::timeAsDouble();
}
}  // namespace Lines
