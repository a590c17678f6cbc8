#pragma once
// A handle over a routine run by the scene-level runner, tied to no object: start, stop,
// pause, and hear when it ends. Copies share one task.
#include "platform/time/routine.hpp"

#include <functional>
#include <memory>
#include <vector>

class CoTask {
 public:
  CoTask() = default;
  /// Takes the routine; starts it at once when `autoStart`.
  explicit CoTask(Routine c, bool autoStart = true);

  /// True from Start until the routine has ended or was stopped.
  bool Running() const;
  bool Paused() const;
  /// Hands the routine to the runner, which advances it from the next frame on.
  void Start();
  /// The routine never resumes; Finished reports manual = true.
  void Stop();
  void Pause();
  void Unpause();
  /// Handlers run once when the runner lets go of the routine: manual is true after Stop.
  void Finished(std::function<void(bool manual)> handler);
  bool valid() const { return static_cast<bool>(s_); }

 private:
  struct State {
    Routine pending;
    RoutineHandle handle;
    std::vector<std::function<void(bool)>> finished;
    bool stoppedBeforeStart = false;
  };
  void TaskFinished(bool manual);
  std::shared_ptr<State> s_;
};
