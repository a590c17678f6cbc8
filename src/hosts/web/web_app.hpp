#pragma once
// The browser game: the page's canvas and WebGL 2 context, the frame loop on the browser's
// animation frames, renderer, sound, input, the stored level in browser storage, and the
// small hook the page exposes for tests.
#include "hosts/common/run_options.hpp"
#include "hosts/common/script.hpp"

#include <memory>
#include <string>

struct WebOptions {
  RunOptions run;
  /// Times every simulation step, for `pogosaw.stats()`, and logs a summary every 10 s.
  bool stats = false;
  /// The whole debug log on the console (else warnings only).
  bool log = false;
};

class WebApp {
 public:
  /// Where the store and analytics live: the folder kept in the browser's IndexedDB.
  static constexpr const char* kDataDir = "/data";

  explicit WebApp(WebOptions options);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  /// Opens the context, renderer, engine, sound and input and starts the frame loop. False
  /// (with the reason on the console and the page) when the page cannot play.
  bool Start();

  // What the page hook reads.
  int framesDrawn() const;
  /// The state snapshot as the headless runner's --state file holds it.
  std::string State();
  /// The player's position as JSON {"x":..,"y":..,"z":..}, or "null" without a player.
  std::string Player();
  int StoredLevel();
  /// True while the start screen waits for the first tap.
  bool waiting() const;
  /// The screen as the player sees it, as JSON: start screen, sizes, safe insets, game time,
  /// open panels and where the HUD's pause button and counters are (CSS pixels).
  std::string Screen();
  /// Simulation milliseconds per step so far (median, p99, max) as JSON.
  std::string Stats() const;
  /// A fresh match as `pogosaw-headless --level L --seed S --frames F --script FILE` plays it;
  /// its final state, or {"error": ...} for bad arguments. The live game is built anew after.
  std::string RunScript(int level, std::uint64_t seed, int frames, const std::string& script);

  // Replays. The live match's input is recorded from its first frame, as `--record` writes it.
  /// Plays a recorded script (a dropped file, a fetched URL) in a fresh scene that keeps its
  /// store apart from the player's. Empty when it plays, else why it cannot (nothing changes).
  std::string Replay(const std::string& text, const std::string& source);
  /// The replay control: skips a replay to its end; at the end of someone else's, goes back
  /// to the player's own game.
  void ReplayControl();
  /// The panel's "Watch": the live match again from its first frame in a fresh scene; the
  /// match carries on from the replay's end.
  void Watch();
  /// The panel's "Save": downloads the live match's script.
  void SaveScript();
  /// {"frames": F, "state": ...} as the last "Save" left them, or "null".
  std::string Saved() const;
  /// The state the last replay ended in, as --state writes it ("null" before any).
  std::string ReplayEnd() const;

 private:
  struct Session;
  static void Tick(void* self);
  void Frame();
  void Step();
  void Draw(float alpha);
  void BuildGame();
  void LeavePage();
  void SetHidden(bool hidden);
  bool BeginPlay(bool startSound = true);
  void OnContextLost();
  void OnContextRestored();
  void SyncStore();
  void InstallEvents();
  void PlaceReplayButtons();
  void StepReplay();
  void StartReplay(Script script, std::uint64_t seed, int level, int frames, bool own);
  void EndReplay();

  WebOptions options_;
  std::unique_ptr<Session> s_;
};
