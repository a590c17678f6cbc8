#pragma once
// The start screen's hold on the match. A player's host opens on the level's arena with the
// start screen over it and steps nothing until the first tap, click or key. The match's first
// frame (which sets the level out) runs at once, with no input, exactly as in a run that never
// waits; no later frame runs before play starts. So the game's frames and random numbers do
// not depend on how long the player waited, and a recorded session replays in the headless
// runner, which never holds, to the same end.
class StartHold {
 public:
  /// `waits` false: play starts at once (the headless runner, scripted replays, screenshots).
  explicit StartHold(bool waits = false) : waiting_(waits) {}

  /// True while the start screen shows.
  bool waiting() const { return waiting_; }
  /// Of `due` frames, how many may run now when `framesRun` have run so far.
  int Allowed(int due, int framesRun) const {
    if (!waiting_) return due;
    return framesRun <= 0 ? 1 : 0;
  }
  /// The player's tap, click or key. True when it started play (the input that did so goes no
  /// further: it is not a steer or a tap for the game).
  bool Begin() {
    const bool was = waiting_;
    waiting_ = false;
    return was;
  }

 private:
  bool waiting_;
};
