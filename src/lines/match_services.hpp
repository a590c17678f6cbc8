#pragma once
// What the match shares with everything below it: the crossing registry, the materials the
// lines and pieces are drawn with and the sound players. The match object is one; the
// folders below find it as a scene object of this type and never include the match.
#include "lines/intersection_registry.hpp"
#include "platform/scene/material.hpp"
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"

#include <memory>

class AudioHolder;
class AudioSource;

class MatchServices : public Behaviour {
 public:
  /// The crossings of all logical lines. A copy starts empty: crossings belong to one match.
  NotCopied<IntersectionRegistry> intersections;
  std::shared_ptr<Material> whiteMat;
  std::shared_ptr<Material> blackMat;
  Ref<AudioHolder> ah;
  Ref<AudioSource> sawAudio;

  /// The first sound source in the scene whose object carries no AudioHolder.
  void FindSawAudio();
};
