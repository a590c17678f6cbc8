/*
 * Detach stamps the release time; once the wait has passed, Update takes points off the line's
 * head and destroys the game object when none remain. Drawn lines shrink in their renderer,
 * logical ones in their own points, with a registry update after each removal.
 */
#include "lines/cut_line.hpp"

#include "lines/line_utils.hpp"
#include "lines/line_services.hpp"
#include "lines/registry_shifts.hpp"
#include "platform/log/check.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

void CutLine::Awake() {
  drawn = GetComponent<LineRenderer>();
  mg = scene().FindObjectOfType<LineServices>();
}

void CutLine::Start() {
  if (!visual) return;
  LineRenderer* l = drawn.get();
  LineServices* m = mg.get();
  if (l && m && m->blackMat) l->SetMaterial(m->blackMat);
}

int CutLine::positionCount() const {
  if (!visual) return points.positionCount();
  const LineRenderer* l = drawn.get();
  return l ? l->positionCount() : 0;
}

void CutLine::Update() {
  // While a line is attached its infinite spawnTime makes the difference minus infinity, so it
  // never decays.
  if (!(Time::timeAsDouble() - spawnTime > decayTime + kTimeSlack)) return;
  remain -= 1;
  // Only logical lines are paced: with step 10 the count runs from 9 to 0, then -1 removes a
  // point, one in every 11 updates.
  if (remain >= 0 && !visual) return;
  remain = step;
  if (visual) {
    LineRenderer* l = drawn.get();
    POGOSAW_ASSERT(l, "a drawn cut line without its LineRenderer");
    if (!l) return;
    l->RemoveFirst();
  } else {
    Utils::RemoveHeadFromLine(points);
    LineServices* m = mg.get();
    POGOSAW_ASSERT(m, "a logical cut line in a scene without the match's LineServices");
    if (m) RegistryShifts::Reduce(m->intersections, *this);
  }
  if (positionCount() == 0) scene().Destroy(gameObject());
}

namespace Lines {
void Detach(CutLine* line) {
  if (!line) return;
  line->transform().SetParent(nullptr);
  line->spawnTime = Time::timeAsDouble();
}
}  // namespace Lines
