/*
 * Runs one routine through state that copies of the handle share. Start passes the routine to the
 * current runner, and its end is handed on to the stored handlers.
 */
#include "feedback/co_task.hpp"

CoTask::CoTask(Routine c, bool autoStart) : s_(std::make_shared<State>()) {
  s_->pending = std::move(c);
  if (autoStart) Start();
}

bool CoTask::Running() const { return s_ && s_->handle.Running(); }
bool CoTask::Paused() const { return s_ && s_->handle.Paused(); }

void CoTask::Start() {
  if (!s_ || !s_->pending.valid() || s_->stoppedBeforeStart) return;
  Routines* runner = Routines::current();
  // Without a runner the routine stays pending, so Start can be called again later.
  if (!runner) return;
  s_->handle = runner->Start(std::move(s_->pending), nullptr, false);
  // The state owns the handle, so a strong pointer in its callback could keep the state alive
  // through itself.
  std::weak_ptr<State> weak = s_;
  s_->handle.OnFinished([weak](bool manual) {
    if (auto s = weak.lock()) {
      // Moved out first, so a handler that registers another does not change the list being
      // walked.
      auto handlers = std::move(s->finished);
      s->finished.clear();
      for (auto& h : handlers) h(manual);
    }
  });
}

void CoTask::Stop() {
  if (!s_) return;
  if (s_->handle.valid()) {
    s_->handle.Stop();
  } else if (s_->pending.valid()) {
    s_->stoppedBeforeStart = true;
    s_->pending = Routine();
  }
}

void CoTask::Pause() {
  if (s_) s_->handle.Pause();
}
void CoTask::Unpause() {
  if (s_) s_->handle.Unpause();
}

void CoTask::Finished(std::function<void(bool)> handler) {
  if (s_) s_->finished.push_back(std::move(handler));
}
