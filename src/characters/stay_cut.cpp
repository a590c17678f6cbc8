// Standing still long enough cuts a disc of floor around the character; a rejected disc is
// tried again a little smaller, down to a radius of 1.
#include "characters/control_move.hpp"
#include "characters/match_tally.hpp"
#include "feedback/co_task.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"
#include "util/extensions.hpp"

#include <limits>
#include <memory>

Loop ControlMove::StayCutDisc(const Vec3& centre, float r) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Loop disc;
  disc.reserve(20);
  for (int k = 0; k < 20; ++k) {
    Vec3 p = centre + (Rotation::AngleAxis(18.0f * static_cast<float>(k), Vectors::up) * Vectors::right) * r;
    disc.push_back(Extensions::Override(p, inf, 0.05f, inf));
  }
  return disc;
}

void ControlMove::StartStayCut() { StartCoroutine(StayCutCoroutine()); }

Routine ControlMove::StayCutCoroutine() {
  Debug::Log("Start Stay Cut.....");
  float r = stayRadius;
  while (r > 1) {
    // Shared with the cut, which runs to its end even if this routine stops first.
    auto stayCut = std::make_shared<bool>(false);
    // A logical point taken since the stay cut began: the character has moved on.
    if (stayCount < 0) co_return;
    CoTask task(CutCoroutine(StayCutDisc(transform().position(), r), [stayCut](bool cut) { *stayCut = cut; }), true);
    while (task.Running()) co_await WaitSeconds{0.1f};
    Debug::Log("***** stayCut={0}", *stayCut);
    if (*stayCut) {
      if (MatchTally* t = tally.get()) ++t->stayCuts;
      co_return;
    }
    float smaller = r - 0.1f;
    // Infinite or huge radii do not shrink in single precision: no end of retries.
    if (!(smaller < r)) {
      Debug::Log("{0}: a stay radius of {1} does not shrink; the stay cut stops", gameObject(), r);
      co_return;
    }
    r = smaller;
  }
  Debug::Log("Finished Stay Cut!!!!!");
}
