/*
 * Trails a thread behind a moving web, at most `threadLength` points long, and draws it in once
 * the web rests.
 */
#include "characters/web.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/time/clock.hpp"

void Web::Awake() {
  thread_ = GetComponent<LineRenderer>();
  last_ = transform().position();
}

void Web::Update() {
  LineRenderer* thread = thread_.get();
  if (!thread || Time::deltaTime() <= 0) return;
  Vec3 p = transform().position();
  if (Vectors::SamePoint(p, last_)) {
    // At rest: the thread draws in, one point a frame.
    thread->RemoveFirst();
    if (thread->positionCount() == 1) thread->RemoveFirst();
    return;
  }
  // Starting from the previous position lets the first segment cover this frame's move.
  if (thread->positionCount() == 0) thread->Append(last_);
  thread->Append(p);
  last_ = p;
  while (thread->positionCount() > threadLength) thread->RemoveFirst();
}
