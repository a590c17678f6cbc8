#include "hosts/web/web_app.hpp"

#include "hosts/common/frame_pacer.hpp"
#include "hosts/common/host_scene.hpp"
#include "hosts/common/input_recorder.hpp"
#include "hosts/common/match_start.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/start_hold.hpp"
#include "hosts/common/state_writer.hpp"
#include "hosts/web/web_audio.hpp"
#include "hosts/web/web_input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/jobs/remote_worker.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"
#include "render/renderer.hpp"
#include "render/view_fit.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

namespace {
constexpr const char* kCanvas = "#canvas";
// Packaged with the page (--preload-file).
constexpr const char* kFontRegular = "/fonts/DejaVuSans.ttf";
constexpr const char* kFontBold = "/fonts/DejaVuSans-Bold.ttf";
// Sharper than this costs a phone's GPU more than anyone sees.
constexpr double kMaxPixelRatio = 2;
// runScript's matches keep their store and events here, apart from the player's.
constexpr const char* kScriptRunDir = "/tmp/pogosaw-run";
const Vec2 kScriptScreen = ViewFit::kGameScreen;  // the headless runner's screen
// A replay's store and events: the player's stored level stays out of its reach.
constexpr const char* kReplayDir = "/tmp/pogosaw-replay";
// A replay longer than an hour of play is not one the page recorded.
constexpr int kMaxReplayFrames = 30 * 3600;
// Of a 60 Hz display frame, the time a skipping replay may take before the page draws.
constexpr double kSkipBudgetMs = 12;

// Debug lines to the browser's console: warnings as warnings, the rest only when asked.
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(bool all) : all_(all) {}
  void Write(std::string_view line) override {
    if (all_) emscripten_log(EM_LOG_CONSOLE, "%.*s", static_cast<int>(line.size()), line.data());
  }
  void Warn(std::string_view line) override {
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%.*s", static_cast<int>(line.size()), line.data());
  }

 private:
  bool all_;
};

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
  const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

std::string ErrorJson(const std::string& message) {
  return nlohmann::json{{"error", message}}.dump();
}

// Writes the data folder back to IndexedDB; the next write waits for this one.
EM_JS(void, SyncDataOut, (), {
  const page = globalThis.pogosawStore || (globalThis.pogosawStore = {busy: false, again: false, offline: false});
  if (page.offline) return;
  if (page.busy) { page.again = true; return; }
  page.busy = true;
  FS.syncfs(false, function done(err) {
    if (err) console.warn('pogosaw: saving to browser storage failed:', err);
    if (page.again) { page.again = false; FS.syncfs(false, done); return; }
    page.busy = false;
  });
});

// Tells the page's script that a frame is on screen (it resolves pogosaw.ready).
EM_JS(void, NotifyFirstFrame, (), {
  if (Module.pogosawFirstFrame) Module.pogosawFirstFrame();
});

// The page's safe-area insets (CSS pixels: left, top, right, bottom), as page.js reads them
// from env(safe-area-inset-*).
EM_JS(double, SafeInset, (int edge), {
  const a = Module.pogosawSafeArea;
  const v = a ? Number(a[edge]) : 0;
  return Number.isFinite(v) && v > 0 ? v : 0;
});

// Fullscreen from the tap that starts play, where the page offers it (page.js decides).
EM_JS(void, StartedPlay, (), {
  if (Module.pogosawStarted) Module.pogosawStarted();
});

// The replay control over the canvas: 0 hidden, 1 "Skip", 2 "Back" (a replay that ended).
EM_JS(void, ShowReplayControl, (int mode), {
  if (Module.pogosawReplayControl) Module.pogosawReplayControl(mode);
});

// The page's "Watch" and "Save" go on the open win or fail panel at (x, y, w, h) CSS px, or
// away for w 0.
EM_JS(void, ShowReplayButtons, (double x, double y, double w, double h), {
  if (Module.pogosawReplayButtons) Module.pogosawReplayButtons(x, y, w, h);
});

// Hands the recorded script to the browser as a file download.
EM_JS(void, DownloadText, (const char* name, const char* text), {
  const url = URL.createObjectURL(new Blob([UTF8ToString(text)], {type: 'text/plain'}));
  const a = document.createElement('a');
  a.href = url;
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});

EM_JS(void, ShowFailure, (const char* message), {
  if (Module.pogosawFailed) Module.pogosawFailed(UTF8ToString(message));
});
}  // namespace

struct WebApp::Session {
  std::shared_ptr<LogSink> sink;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<Renderer> renderer;
  std::optional<Engine> engine;
  WebAudio audio;  // after the engine: it stops pulling before the mixer goes
  std::optional<WebInput> input;
  FramePacer pacer;
  std::vector<UiElement> ui;
  std::uint64_t seed = 1;
  Vec2 drawable{540, 960};
  Vec2 css{540, 960};
  SafeInsets insets;  // drawing-buffer pixels
  float cameraFov = 60;
  int framesDrawn = 0;
  bool hidden = false, contextLost = false;
  bool swallowMouse = false;  // the click that started play, until its button comes up
  // The page opens on the start screen; the first tap, click or key starts play.
  StartHold hold{true};
  double last = 0;
  StoreValues synced;
  std::vector<double> simMs;  // steps in which game time ran, with --stats
  std::vector<std::pair<double, int>> slowSteps;  // (ms, frame) of the slowest of them
  double setupMs = 0;                             // the match's first step
  double statsLogged = 0;
  // The live match's input since its first frame, and the frames it has stepped.
  std::optional<InputRecorder> recorder;
  int frame = 0, startLevel = 1;
  int matchStart = 0, loads = 0;  // the first frame of the match on screen ("Try again" starts another)
  // A replay on screen: its player, how far it is and how far it goes. `own` replays the
  // live match, which carries on from the replay's end; another ends back on a fresh game.
  struct Replaying {
    std::optional<ScriptPlayer> player;
    int frame = 0, frames = 0;
    bool own = false;
    // "Skip": the frames before this one run as fast as the page can draw between them.
    int skipTo = 0;
  };
  std::optional<Replaying> replay;
  Rect replayPanel{{-1, -1}, {0, 0}};  // where the page's replay buttons last went (CSS px)
  std::string saved = "null";  // what the last "Save" wrote, with the state it left
  std::string replayEnd = "null";  // the state the last replay ended in

  WebInput::View View() {
    return {drawable, cameraFov, &ui, engine ? &engine->scene() : nullptr};
  }
  // CSS pixels on the canvas to drawing-buffer pixels.
  Vec2 ToPixels(double x, double y) const {
    return {static_cast<float>(x) * (css.x > 0 ? drawable.x / css.x : 1),
            static_cast<float>(y) * (css.y > 0 ? drawable.y / css.y : 1)};
  }
};

WebApp::WebApp(WebOptions options) : options_(std::move(options)), s_(std::make_unique<Session>()) {}

WebApp::~WebApp() {
  if (s_ && s_->sink) Debug::RemoveSink(s_->sink);
}

bool WebApp::Start() {
  Session& s = *s_;
  s.sink = std::make_shared<ConsoleSink>(options_.log);
  Debug::AddSink(s.sink);

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;  // drawn into straight when multisampling is off
  attrs.stencil = false;
  attrs.antialias = false;  // the renderer multisamples offscreen and resolves into the canvas
  attrs.preserveDrawingBuffer = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  s.context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (s.context <= 0) {
    ShowFailure("This browser could not open a WebGL 2 context, which the game needs.");
    return false;
  }
  emscripten_webgl_make_context_current(s.context);

  s.seed = options_.run.seed ? *options_.run.seed : SeedFromClock();
  BuildGame();
  if (!s.renderer) return false;
  InstallEvents();
  s.last = emscripten_get_now();
  emscripten_set_main_loop_arg(&WebApp::Tick, this, 0, false);
  return true;
}

// The live game: engine, scene and renderer, made anew (after a scripted match too).
void WebApp::BuildGame() {
  Session& s = *s_;
  s.audio.Attach(nullptr, Engine::kAudioRate);
  s.input.reset();
  s.ui.clear();  // it points into the scene that goes now
  s.engine.reset();
  s.renderer.reset();

  s.renderer = std::make_unique<Renderer>();
  if (std::string failed = s.renderer->Init({kFontRegular, kFontBold, 4}); !failed.empty()) {
    Debug::LogWarning("Renderer: {0}", failed);
    ShowFailure(failed.c_str());
    s.renderer.reset();
    return;
  }
  Debug::Log("seed {0}", s.seed);
  HostSetup host;
  host.seed = s.seed;
  host.dataDir = kDataDir;
  host.screen = ViewFit::kGameScreen;
  // What IndexedDB holds; a level from the URL is a change to send back.
  host.loaded = [&s](Engine& engine) { s.synced = engine.store().values(); };
  host.ready = [this, &s](Engine& engine) {
    s.audio.Attach(&engine.mixer(), Engine::kAudioRate);
    engine.SetAudioDevice(s.audio.running());
    s.recorder.emplace("the page");
    s.startLevel = std::max(1, engine.store().GetInt("Level", 1));
    s.recorder->SetStart(s.seed, s.startLevel);
    s.frame = 0;
    s.matchStart = 0;
    if (s.replay) ShowReplayControl(0);
    s.replay.reset();
    s.input.emplace(engine.input(), &*s.recorder);
  };
  Engine& engine = StartMatch(s.engine, options_.run, host);
  s.loads = engine.scene().loadCount();
  SyncStore();
  s.pacer = FramePacer(engine.clock().fixedStep());
}

void WebApp::Tick(void* self) { static_cast<WebApp*>(self)->Frame(); }

void WebApp::Frame() {
  Session& s = *s_;
  const double now = emscripten_get_now();
  const double elapsed = (now - s.last) / 1000.0;
  s.last = now;
  if (!s.engine || s.contextLost) return;

  // The canvas's CSS box follows the page's layout; its drawing buffer follows the box.
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
  Vec2 css(static_cast<float>(w), static_cast<float>(h));
  Vec2 drawable(std::max(1.0f, std::round(css.x * static_cast<float>(ratio))),
                std::max(1.0f, std::round(css.y * static_cast<float>(ratio))));
  if (drawable != s.drawable || css != s.css) {
    emscripten_set_canvas_element_size(kCanvas, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    s.drawable = drawable;
    s.css = css;
  }
  const float perCss = css.x > 0 ? drawable.x / css.x : 1;
  s.insets = {static_cast<float>(SafeInset(0)) * perCss, static_cast<float>(SafeInset(1)) * perCss,
              static_cast<float>(SafeInset(2)) * perCss, static_cast<float>(SafeInset(3)) * perCss};

  const int advanced = s.pacer.Advance(elapsed);
  if (s.replay && s.replay->frame < s.replay->skipTo) {
    // Skipping: as many replay frames as fit in most of a display frame, then a draw, so
    // that the page stays alive through a long match.
    do StepReplay();
    while (s.replay && s.replay->frame < s.replay->skipTo && emscripten_get_now() - now < kSkipBudgetMs);
    s.pacer.Reset();
    s.last = emscripten_get_now();
  } else {
    const int due = s.replay ? advanced : s.hold.Allowed(advanced, s.engine->clock().frameCount() + 1);
    for (int i = 0; i < due && s.engine; ++i) s.replay ? StepReplay() : Step();
    if (due > 0 && !s.replay) SyncStore();
  }
  s.audio.Pump();  // before the draw, the frame's longest part
  Draw(s.pacer.alpha());
  if (options_.stats && now - s.statsLogged > 10000 && !s.simMs.empty()) {
    s.statsLogged = now;
    emscripten_log(EM_LOG_CONSOLE, "pogosaw stats: %s", Stats().c_str());
  }
}

void WebApp::Step() {
  Session& s = *s_;
  Engine& engine = *s.engine;
  engine.SetAudioDevice(s.audio.running());
  s.input->BeforeStep();
  // The autopilot's stick, queued during the last frame, is the one this frame reads.
  s.recorder->BeforeFrame(s.frame, engine.input().NextStick());
  if (options_.stats) {
    const double before = engine.clock().time();
    const double t0 = emscripten_get_now();
    engine.Frame();
    const double t1 = emscripten_get_now();
    if (s.frame == 0) {
      s.setupMs = t1 - t0;  // the level's set-up, under the start screen: apart, as the runner has it
    } else if (engine.clock().time() > before) {
      s.simMs.push_back(t1 - t0);
      // The five slowest, to tell what they did.
      s.slowSteps.emplace_back(t1 - t0, s.frame);
      std::sort(s.slowSteps.begin(), s.slowSteps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      if (s.slowSteps.size() > 5) s.slowSteps.pop_back();
    }
  } else {
    engine.Frame();
  }
  s.recorder->AfterFrame(s.frame++, {.horizontal = engine.input().GetAxis("Horizontal"),
                                       .vertical = engine.input().GetAxis("Vertical")});
  if (engine.scene().loadCount() != s.loads) {  // the level was set out anew at the frame's end
    s.loads = engine.scene().loadCount();
    s.matchStart = s.frame;
  }
  s.renderer->RecordStep(engine.scene(), engine.clock().fixedStep());
}

void WebApp::Draw(float alpha) {
  Session& s = *s_;
  Scene& scene = s.engine->scene();
  UiLayout::Collect(scene, s.drawable, s.ui, s.insets);
  if (const Camera* cam = MainCamera(scene)) s.cameraFov = cam->fieldOfView;
  const int start = s.hold.waiting() && !s.replay ? std::max(1, s.engine->store().GetInt("Level", 1)) : 0;
  s.renderer->Draw(scene, {s.drawable, alpha, &s.ui, &s.input->drag(), false, start});
  PlaceReplayButtons();
  if (++s.framesDrawn == 1) NotifyFirstFrame();
}

// IndexedDB keeps the data folder across reloads (local storage would hold strings only and
// block the page on every write). The store rewrites its file on every change, so the folder
// goes back to the browser whenever the stored values differ from those last sent.
void WebApp::SyncStore() {
  Session& s = *s_;
  const StoreValues& now = s.engine->store().values();
  if (now == s.synced) return;
  s.synced = now;
  SyncDataOut();
}

// Out of sight (hidden, another tab, another window) the game pauses itself with its own
// pause panel, which "Resume" closes; before the first tap the start screen stays instead.
void WebApp::LeavePage() {
  Session& s = *s_;
  if (!s.engine || s.replay) return;
  if (s.input) s.input->ReleaseAll();
  // The pause reaches the recording as the pause button's click, which a replay repeats.
  if (!s.hold.waiting() && OpenPausePanel(s.engine->scene()) && s.recorder) s.recorder->Click(kPauseButtonPath);
}

void WebApp::SetHidden(bool hidden) {
  Session& s = *s_;
  if (hidden == s.hidden) return;
  s.hidden = hidden;
  if (hidden) LeavePage();
  s.audio.SetPaused(hidden);
  // No catching up on the time spent away.
  s.pacer.Reset();
  s.last = emscripten_get_now();
}

// The tap, click or key that starts play goes no further; every one also lets the browser
// start the sound. True when it started play.
bool WebApp::BeginPlay(bool startSound) {
  Session& s = *s_;
  if (startSound) s.audio.Start();
  if (!s.hold.Begin()) return false;
  s.pacer.Reset();
  s.last = emscripten_get_now();
  StartedPlay();
  return true;
}

bool WebApp::waiting() const { return s_->hold.waiting(); }

std::string WebApp::Screen() {
  Session& s = *s_;
  const float perCss = s.css.x > 0 ? s.drawable.x / s.css.x : 1;
  auto css = [perCss](const Rect& r) {
    return nlohmann::json::array({r.position.x / perCss, r.position.y / perCss, r.size.x / perCss, r.size.y / perCss});
  };
  nlohmann::json out = {{"waiting", s.hold.waiting()},
                        {"css", {s.css.x, s.css.y}},
                        {"drawable", {s.drawable.x, s.drawable.y}},
                        {"insets", {s.insets.left / perCss, s.insets.top / perCss, s.insets.right / perCss,
                                    s.insets.bottom / perCss}}};
  if (!s.engine) return out.dump();
  out["frame"] = s.engine->clock().frameCount();
  out["gameTime"] = s.engine->clock().time();
  out["timeScale"] = s.engine->clock().timeScale();
  out["joystickShown"] = s.input && s.input->drag().active() && !UiLayout::PanelOpen(s.ui);
  auto panels = nlohmann::json::array();
  nlohmann::json buttons = nlohmann::json::object(), texts = nlohmann::json::object();
  for (const UiElement& e : s.ui) {
    if (e.object->GetComponent<Panel>()) panels.push_back(e.object->name);
    if (auto* b = e.object->GetComponent<Button>(); b && b->enabled && b->interactable)
      buttons[e.object->name] = css(e.rect);
    const Transform* parent = e.object->transform().parent();
    const bool caption = parent && parent->gameObject().GetComponent<Button>();
    if (auto* t = e.object->GetComponent<Text>(); t && t->enabled && !caption) texts[e.object->name] = css(e.rect);
  }
  out["panels"] = std::move(panels);
  if (s.replay)
    out["replay"] = {{"frame", s.replay->frame}, {"frames", s.replay->frames}, {"own", s.replay->own},
                     {"skipping", s.replay->frame < s.replay->skipTo}};
  out["buttons"] = std::move(buttons);
  out["texts"] = std::move(texts);
  return out.dump();
}

void WebApp::OnContextLost() {
  Session& s = *s_;
  s.contextLost = true;
  // Its GL objects went with the context; freeing them now calls into nothing.
  s.renderer.reset();
  Debug::LogWarning("WebGL: the context was lost; waiting for the browser to restore it");
}

void WebApp::OnContextRestored() {
  Session& s = *s_;
  emscripten_webgl_make_context_current(s.context);
  s.renderer = std::make_unique<Renderer>();
  if (std::string failed = s.renderer->Init({kFontRegular, kFontBold, 4}); !failed.empty()) {
    Debug::LogWarning("Renderer after the context came back: {0}", failed);
    ShowFailure(failed.c_str());
    s.renderer.reset();
    return;
  }
  s.contextLost = false;
  s.pacer.Reset();
  s.last = emscripten_get_now();
  Debug::Log("WebGL: the context is back");
}

int WebApp::framesDrawn() const { return s_->framesDrawn; }

std::string WebApp::State() { return s_->engine ? StateWriter::Text(*s_->engine) : "null"; }

std::string WebApp::Player() {
  if (!s_->engine) return "null";
  GameObject* p = s_->engine->scene().FindWithTag("Player");
  if (!p) return "null";
  Vec3 v = p->transform().position();
  return nlohmann::json{{"x", StateWriter::Num(v.x)}, {"y", StateWriter::Num(v.y)}, {"z", StateWriter::Num(v.z)}}
      .dump();
}

int WebApp::StoredLevel() { return s_->engine ? s_->engine->store().GetInt("Level", 1) : 0; }

std::string WebApp::Stats() const {
  std::vector<double> sorted = s_->simMs;
  std::sort(sorted.begin(), sorted.end());
  nlohmann::json out{{"frames", sorted.size()},
                     {"medianMs", Percentile(sorted, 50)},
                     {"p99Ms", Percentile(sorted, 99)},
                     {"maxMs", sorted.empty() ? 0.0 : sorted.back()},
                     {"framesDrawn", s_->framesDrawn},
                     {"setupMs", s_->setupMs}};
  out["slowest"] = nlohmann::json::array();
  for (const auto& [ms, frame] : s_->slowSteps) out["slowest"].push_back({{"frame", frame}, {"ms", ms}});
  // Where this match's floor splits ran: the splits' worker, or (when it was late, or there
  // is none) this thread.
  if (s_->engine) {
    const RemoteWorker* remote = s_->engine->jobs().remote();
    const RemoteWorker::Stats r = remote ? remote->stats() : RemoteWorker::Stats{};
    out["splits"] = {{"worker", remote != nullptr}, {"sent", r.sent}, {"fromWorker", r.ready}, {"here", r.missing + r.unsent}};
  }
  return out.dump();
}

std::string WebApp::RunScript(int level, std::uint64_t seed, int frames, const std::string& text) {
  if (level < 1 || level > 100000) return ErrorJson("runScript: level must be a whole number from 1 to 100000");
  if (frames < 0 || frames > 1000000) return ErrorJson("runScript: frames must be a whole number from 0 to 1000000");
  std::string err;
  std::optional<Script> script = Script::Parse(text, "script", err);
  if (!script) return ErrorJson("runScript: " + err);
  // A state command names a file: here it could overwrite the player's stored level.
  for (const ScriptCommand& c : script->commands)
    if (c.kind == ScriptCommand::Kind::State)
      return ErrorJson(fmt::format("runScript: script:{}: state commands write files, which the page does not; "
                                   "runScript returns the final state", c.line));

  Session& s = *s_;
  // The engine's services are the current ones for game code: only one match at a time.
  s.audio.Attach(nullptr, Engine::kAudioRate);
  s.input.reset();
  s.engine.reset();
  std::string state;
  {
    std::error_code ec;
    std::filesystem::remove_all(kScriptRunDir, ec);
    RunOptions run;
    run.level = level;
    HostSetup host;
    host.seed = seed;
    host.dataDir = kScriptRunDir;
    host.screen = kScriptScreen;
    host.splitWorker = false;  // the page's event loop waits until the match is over
    host.sound = ClipLibrary::Sound::Silent;  // nobody hears this match: no samples made
    std::optional<Engine> slot;
    Engine& engine = StartMatch(slot, run, host);
    ScriptPlayer player(std::move(*script), engine, kScriptScreen);
    for (int f = 0; f < frames; ++f) {
      player.BeforeFrame(f);
      engine.Frame();
      if (!player.AfterFrame(f, err)) Debug::LogWarning("runScript: {0}", err);
    }
    state = StateWriter::Text(engine);
  }
  BuildGame();
  s.last = emscripten_get_now();
  return state;
}

void WebApp::InstallEvents() {
  auto touch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
    auto* app = static_cast<WebApp*>(user);
    Session& s = *app->s_;
    if (!s.input || s.contextLost || s.replay) return true;
    // The finger that starts play lifts again as a touch the input never saw pressed: ignored.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && app->BeginPlay(false)) return true;
    // A touch's end, not its start, is what lets a browser start sound.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) s.audio.Start();
    const WebInput::View view = s.View();
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 px = s.ToPixels(t.targetX, t.targetY);
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: s.input->Press(t.identifier, px, view); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: s.input->Move(t.identifier, px, view); break;
        case EMSCRIPTEN_EVENT_TOUCHEND: s.input->Release(t.identifier, px, view); break;
        default: s.input->Cancel(t.identifier, view); break;
      }
    }
    return true;  // no scrolling, zooming or emulated mouse events
  };
  emscripten_set_touchstart_callback(kCanvas, this, true, touch);
  emscripten_set_touchmove_callback(kCanvas, this, true, touch);
  emscripten_set_touchend_callback(kCanvas, this, true, touch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, touch);

  auto mouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
    auto* app = static_cast<WebApp*>(user);
    Session& s = *app->s_;
    if (!s.input || s.contextLost || e->button != 0) return false;
    if (s.replay) return true;  // a replay plays on its own
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && app->BeginPlay()) {
      s.swallowMouse = true;
      return true;
    }
    if (s.swallowMouse && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
      s.swallowMouse = false;  // the starting click's release
      return true;
    }
    if (s.swallowMouse) return true;
    const Vec2 px = s.ToPixels(e->targetX, e->targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN: s.input->Press(WebInput::kMouse, px, s.View()); break;
      case EMSCRIPTEN_EVENT_MOUSEMOVE: s.input->Move(WebInput::kMouse, px, s.View()); break;
      default: s.input->Release(WebInput::kMouse, px, s.View()); break;  // up, or left the canvas
    }
    return true;
  };
  emscripten_set_mousedown_callback(kCanvas, this, true, mouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, mouse);
  emscripten_set_mouseup_callback(kCanvas, this, true, mouse);
  emscripten_set_mouseleave_callback(kCanvas, this, true, mouse);

  auto key = [](int type, const EmscriptenKeyboardEvent* e, void* user) -> EM_BOOL {
    auto* app = static_cast<WebApp*>(user);
    Session& s = *app->s_;
    if (!s.input || s.replay) return false;
    const std::string_view name = WebInput::KeyName(e->key);
    if (name.empty()) return false;  // the browser's own keys stay the browser's
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
      if (app->BeginPlay()) return true;
      if (!e->repeat) s.input->KeyDown(name);
    } else {
      s.input->KeyUp(name);
    }
    return true;
  };
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);

  // Out of focus or hidden, the game's own pause panel opens; its "Resume" carries on.
  auto blur = [](int, const EmscriptenFocusEvent*, void* user) -> EM_BOOL {
    static_cast<WebApp*>(user)->LeavePage();
    return false;
  };
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, blur);
  auto visibility = [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
    static_cast<WebApp*>(user)->SetHidden(e->hidden);
    return false;
  };
  emscripten_set_visibilitychange_callback(this, true, visibility);

  auto lost = [](int, const void*, void* user) -> EM_BOOL {
    static_cast<WebApp*>(user)->OnContextLost();
    return true;  // asks the browser to restore it
  };
  auto restored = [](int, const void*, void* user) -> EM_BOOL {
    static_cast<WebApp*>(user)->OnContextRestored();
    return true;
  };
  emscripten_set_webglcontextlost_callback(kCanvas, this, true, lost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, true, restored);
}

// Replays ---------------------------------------------------------------------------------

void WebApp::Watch() {
  Session& s = *s_;
  if (!s.engine || s.replay || !s.recorder) return;
  StartReplay(Script{s.recorder->commands()}, s.seed, s.startLevel, s.frame, true);
  // The matches before this one play out unseen: the game's random numbers run on through
  // them, so this match can only be reached through them.
  while (s.replay && s.replay->frame < s.matchStart) StepReplay();
}

void WebApp::SaveScript() {
  Session& s = *s_;
  if (!s.engine || s.replay || !s.recorder) return;
  const std::string text = s.recorder->Text();
  DownloadText(fmt::format("pogosaw-level{}-seed{}.txt", s.startLevel, s.seed).c_str(), text.c_str());
  s.saved = fmt::format(R"({{"frames":{},"state":{}}})", s.recorder->framesPlayed(), StateWriter::Text(*s.engine));
}

std::string WebApp::Saved() const { return s_->saved; }
std::string WebApp::ReplayEnd() const { return s_->replayEnd; }

// A fresh engine plays `script` from `seed` and `level` for `frames` frames. The live match's
// own replay keeps the player's store (it ends where the match stands, and nothing is synced
// on the way); anyone else's gets an empty one of its own.
void WebApp::StartReplay(Script script, std::uint64_t seed, int level, int frames, bool own) {
  Session& s = *s_;
  s.audio.Attach(nullptr, Engine::kAudioRate);
  if (s.input) s.input->ReleaseAll();
  s.input.reset();
  s.ui.clear();  // it points into the scene that goes now
  s.engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(kReplayDir, ec);
  std::filesystem::create_directories(kReplayDir, ec);
  RunOptions run = options_.run;
  run.seed = seed;
  run.level = level;
  HostSetup host;
  host.dataDir = own ? kDataDir : kReplayDir;
  host.eventsFile = std::filesystem::path(kReplayDir) / "events.jsonl";  // a match counted once
  host.screen = kScriptScreen;
  host.ready = [&s, &script, frames, own](Engine& engine) {
    s.audio.Attach(&engine.mixer(), Engine::kAudioRate);
    engine.SetAudioDevice(s.audio.running());
    Session::Replaying& r = s.replay.emplace();
    r.frames = frames;
    r.own = own;
    r.player.emplace(std::move(script), engine, kScriptScreen);
  };
  Engine& engine = StartMatch(s.engine, run, host);
  s.input.emplace(engine.input(), own ? &*s.recorder : nullptr);
  s.pacer = FramePacer(engine.clock().fixedStep());
  s.last = emscripten_get_now();
  ShowReplayControl(1);
  PlaceReplayButtons();  // now, not at the next draw: a tap must not reach them meanwhile
}

void WebApp::StepReplay() {
  Session& s = *s_;
  Session::Replaying& r = *s.replay;
  if (r.frame >= r.frames) return;  // someone else's replay, ended: it stays until "Back"
  Engine& engine = *s.engine;
  engine.SetAudioDevice(s.audio.running());
  r.player->BeforeFrame(r.frame);
  engine.Frame();
  std::string err;
  if (!r.player->AfterFrame(r.frame, err)) Debug::LogWarning("Replay: {0}", err);
  s.renderer->RecordStep(engine.scene(), engine.clock().fixedStep());
  if (++r.frame >= r.frames) EndReplay();
}

// The live match's replay hands the match back where it stood; another stops on its end.
void WebApp::EndReplay() {
  Session& s = *s_;
  if (!s.replay) return;
  s.replayEnd = StateWriter::Text(*s.engine);
  if (!s.replay->own) {
    ShowReplayControl(2);
    return;
  }
  s.replay.reset();
  s.frame = s.recorder->framesPlayed();
  s.hold.Begin();
  SyncStore();
  ShowReplayControl(0);
}

void WebApp::ReplayControl() {
  Session& s = *s_;
  if (!s.replay || !s.engine) return;
  if (s.replay->frame < s.replay->frames) {
    s.replay->skipTo = s.replay->frames;  // the frames run over the next display frames
    return;
  }
  BuildGame();  // back from someone else's replay to the player's own game
  s.last = emscripten_get_now();
  ShowReplayControl(0);
}

std::string WebApp::Replay(const std::string& text, const std::string& source) {
  Session& s = *s_;
  if (!s.engine) return "The game is not running.";
  if (s.replay) return "A replay is already playing.";
  std::string err;
  std::optional<Script> script = Script::Parse(text, source, err);
  if (!script) return fmt::format("This is not a replay: {}", err);
  std::optional<InputRecorder::Header> header = InputRecorder::ReadHeader(text);
  if (!header)
    return fmt::format("{}: this is not a replay: it lacks the line that says its seed and level "
                       "(\"# seed S, level L: ...\")", source);
  if (header->level < 1 || header->level > 100000)
    return fmt::format("{}: the replay's level, {}, is not from 1 to 100000", source, header->level);
  for (const ScriptCommand& c : script->commands)
    if (c.kind == ScriptCommand::Kind::State)
      return fmt::format("{}:{}: a replay in the page cannot write state files", source, c.line);
  int frames = header->frames.value_or(ScriptPlayer(*script, *s.engine, kScriptScreen).lastFrame() + 1);
  if (frames < 1 || frames > kMaxReplayFrames)
    return fmt::format("{}: the replay's length, {} frames, is not from 1 to {}", source, frames, kMaxReplayFrames);
  StartReplay(std::move(*script), header->seed, header->level, frames, false);
  return {};
}

// The win and fail panels are the game's; the page's own buttons lie over their lower part,
// so the scene (and so the state a replay reaches) is the one every host builds.
void WebApp::PlaceReplayButtons() {
  Session& s = *s_;
  Rect at{{-1, -1}, {0, 0}};
  if (!s.replay) {
    const float perCss = s.css.x > 0 ? s.drawable.x / s.css.x : 1;
    for (const UiElement& e : s.ui)
      if ((e.object->name == "PanelWin" || e.object->name == "PanelFail") && e.object->GetComponent<Panel>())
        at = Rect{e.rect.position / perCss, e.rect.size / perCss};
  }
  if (at.position == s.replayPanel.position && at.size == s.replayPanel.size) return;
  s.replayPanel = at;
  ShowReplayButtons(at.position.x, at.position.y, at.size.x, at.size.y);
}
