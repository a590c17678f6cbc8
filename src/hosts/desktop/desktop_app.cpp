#include "hosts/desktop/desktop_app.hpp"

#include "hosts/common/frame_pacer.hpp"
#include "hosts/common/host_scene.hpp"
#include "hosts/common/log_sink.hpp"
#include "hosts/common/match_start.hpp"
#include "hosts/common/output_check.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/start_hold.hpp"
#include "hosts/common/state_writer.hpp"
#include "hosts/desktop/audio_device.hpp"
#include "hosts/desktop/desktop_input.hpp"
#include "hosts/desktop/frame_stats.hpp"
#include "hosts/desktop/gamepad_haptics.hpp"
#include "hosts/common/input_recorder.hpp"
#include "hosts/desktop/window.hpp"
#include "platform/engine/engine.hpp"
#include "platform/image/screen_capture.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "render/renderer.hpp"
#include "render/view_fit.hpp"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

namespace {
constexpr int kDefaultScreenshotFrames = 60;
const char* const kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

using WallClock = std::chrono::steady_clock;
double Ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// SDL for the length of a run.
struct SdlSession {
  bool ok = false;
  SdlSession() {
    // Touches arrive as touches only, and EGL gives the GLES context natively.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "pogosaw");
    // Wayland can only be reached through XDG_RUNTIME_DIR; without it its library would print
    // an error of its own before the game could say what is missing, so it is not tried.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((!runtime || !*runtime) && (!asked || !*asked)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~SdlSession() { SDL_Quit(); }
};

// The log's sinks for the length of a run.
struct LogRegistration {
  std::shared_ptr<LogSink> sink;      // the whole debug log
  std::shared_ptr<LogSink> warnings;  // warnings on the terminal, when the log goes elsewhere
  ~LogRegistration() {
    if (sink) Debug::RemoveSink(sink);
    if (warnings) Debug::RemoveSink(warnings);
  }
};

// SDL's stand-ins for a display: nothing they draw is ever seen.
bool InvisibleVideoDriver(const char* name) {
  std::string_view d = name ? name : "";
  return d == "offscreen" || d == "dummy" || d == "evdev";
}

// The game's screenshots for the length of a run: the main camera drawn on its own, without
// the screen UI, cleared to the background asked for.
struct CaptureRegistration {
  void Install(Renderer& renderer, Window& window, Engine& engine) {
    ScreenCapture::SetRenderer([&renderer, &window, &engine](const Color& background) -> std::optional<Bitmap> {
      Camera* cam = Camera::main();
      if (!cam) return std::nullopt;
      const Color saved = cam->backgroundColor;
      cam->backgroundColor = background;
      renderer.Draw(engine.scene(), {window.drawableSize(), 1.0f, nullptr, nullptr, false});
      cam->backgroundColor = saved;
      Pixels pixels;
      std::string error;
      if (!renderer.ReadPixels(pixels, error)) {
        Debug::LogWarning("Screenshot: {0}", error);
        return std::nullopt;
      }
      return pixels;
    });
  }
  ~CaptureRegistration() { ScreenCapture::SetRenderer(nullptr); }
};

// Reports a failure on standard error; `status` is handed back for the caller to return.
int Fail(const std::string& message, int status = 1) {
  fmt::print(stderr, "pogosaw: {}\n", message);
  return status;
}
}  // namespace

// What a run holds open, in the order it opens (and the reverse order it closes).
struct DesktopApp::Session {
  std::optional<Script> script;
  LogRegistration log;
  std::optional<SdlSession> sdl;
  Window window;
  Renderer renderer;
  std::optional<Engine> engine;
  AudioDevice audio;  // after the engine, so it closes before the mixer it pulls from goes
  std::shared_ptr<GamepadHaptics> haptics;
  InputRecorder recorder;
  InputRecorder* rec = nullptr;  // the recorder, when --record asks for one
  std::optional<DesktopInput> input;
  std::optional<ScriptPlayer> player;
  CaptureRegistration capture;  // last, so the renderer it draws with outlives it

  bool screenshotMode = false;
  int frameLimit = -1;
  FramePacer pacer;
  FrameStats simStats{"simulation"}, renderStats{"render"}, frameStats{"frame interval"};
  std::vector<UiElement> ui;
  int frame = 0;
  int status = 0;
  float cameraFov = 60;
  bool focused = true, minimised = false, paused = false;
  // Played by a person: no script, no screenshot, no frame limit.
  bool playerWindow = false;
  // The start screen: a player's window waits for the first key, click or touch.
  StartHold hold;
  // The press that started play, whose release the game must not see either.
  enum class Swallow { None, Mouse, Finger, Key } swallow = Swallow::None;
  SDL_FingerID swallowedFinger = 0;
  SDL_Scancode swallowedKey = SDL_SCANCODE_UNKNOWN;
  float savedTimeScale = 1;
  double minFrameSeconds = 0;
  WallClock::time_point last, stepped;
  std::optional<WallClock::time_point> lastPresent;

  void SetPaused(bool now) {
    if (now == paused || screenshotMode) return;
    paused = now;
    if (paused) {
      savedTimeScale = engine->clock().timeScale();
      engine->clock().SetTimeScale(0);
      input->ReleaseAll();
    } else {
      engine->clock().SetTimeScale(savedTimeScale);
      pacer.Reset();
    }
    audio.SetPaused(paused);
  }
};

DesktopApp::DesktopApp(RunOptions run, DesktopOptions desktop)
    : run_(std::move(run)), desktop_(std::move(desktop)) {}
DesktopApp::~DesktopApp() = default;

int DesktopApp::Run() {
  if (int failed = Open()) return failed;
  while (PumpEvents()) {
    if (s_->paused) {
      HoldStill();
      continue;
    }
    bool done = StepDue();
    DrawAndShow(done);
    if (done) break;
    WaitForDisplay();
  }
  return Finish();
}

int DesktopApp::Open() {
  s_ = std::make_unique<Session>();
  Session& s = *s_;
  // What the run will write is checked now, not after the window closes.
  if (std::string why = CheckOutputs({{"--log", IsStandardError(run_.log) ? "" : run_.log, OutputUse::Append},
                                      {"--events", run_.events, OutputUse::Append},
                                      {"--state", run_.state, OutputUse::Replace},
                                      {"--record", desktop_.record, OutputUse::Replace},
                                      {"--screenshot", desktop_.screenshot, OutputUse::Replace}});
      !why.empty())
    return Fail(why, 2);
  std::string err;
  if (!run_.script.empty()) {
    s.script = Script::Load(run_.script, err);
    if (!s.script) return Fail(err, 2);
  }
  const std::filesystem::path dataDir = run_.dataDir.empty() ? DefaultDataDir() : run_.dataDir;
  if (!OpenLogs(dataDir, err)) return Fail(err, 2);

  s.screenshotMode = !desktop_.screenshot.empty();
  s.frameLimit = run_.frames >= 0 ? run_.frames : (s.screenshotMode ? kDefaultScreenshotFrames : -1);

  s.sdl.emplace();
  if (!s.sdl->ok) return Fail(fmt::format("cannot start SDL's video: {}", SDL_GetError()));
  // Without a display SDL falls back to drawing nowhere; only an explicit request gets that.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((!asked || !*asked) && InvisibleVideoDriver(SDL_GetCurrentVideoDriver()))
    return Fail("no display found: the window needs a desktop session or an X server such as Xvfb "
                "(xvfb-run scripts/play), or SDL_VIDEODRIVER=offscreen for --screenshot runs");
  if (!s.window.Open("pogosaw", desktop_.width, desktop_.height, desktop_.fullscreen, err)) return Fail(err);
  // Multisampling is nearly free on a GPU but costs a software rasteriser most of a frame;
  // screenshots keep it, since there only the picture counts.
  int samples = s.window.softwareRenderer() && !s.screenshotMode ? 0 : 4;
  if (std::string failed = s.renderer.Init({kFontRegular, kFontBold, samples}); !failed.empty())
    return Fail(failed);

  // Every random number of the run follows this seed; only here may the clock pick it.
  const std::uint64_t seed = run_.seed ? *run_.seed : SeedFromClock();
  Debug::Log("seed {0}", seed);
  HostSetup host;
  host.seed = seed;
  host.dataDir = dataDir;
  host.eventsFile = run_.events;
  host.screen = ViewFit::kGameScreen;
  host.ready = [&](Engine& engine) {
    if (!s.screenshotMode) {
      std::string reason;
      if (s.audio.Open(engine.mixer(), Engine::kAudioRate, reason))
        engine.SetAudioDevice(true);
      else
        Debug::LogWarning("Audio: no output device ({0}); playing on silently", reason);
    }
    s.haptics = std::make_shared<GamepadHaptics>();
    engine.haptics().SetBackend(s.haptics);

    s.rec = desktop_.record.empty() ? nullptr : &s.recorder;
    // The level as the game will read it.
    s.recorder.SetStart(seed, std::max(1, engine.store().GetInt("Level", 1)));
    s.input.emplace(engine.input(), s.rec, s.haptics);
    if (s.script) s.player.emplace(*s.script, engine, ViewFit::kGameScreen);

    s.capture.Install(s.renderer, s.window, engine);
  };
  Engine& engine = StartMatch(s.engine, run_, host);

  s.pacer = FramePacer(engine.clock().fixedStep());
  // Replays, screenshots and runs of a set length start at once, as the headless runner does.
  s.playerWindow = !s.screenshotMode && !s.script && s.frameLimit < 0;
  s.hold = StartHold(s.playerWindow);
  s.minFrameSeconds = s.window.vsync() ? 0 : 1.0 / s.window.refreshRate();
  s.last = WallClock::now();
  return 0;
}

bool DesktopApp::OpenLogs(const std::filesystem::path& dataDir, std::string& error) {
  LogRegistration& log = s_->log;
  if (!run_.log.empty()) {
    log.sink = OpenLog(run_.log, error);
    if (!log.sink) return false;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (dataDir / kDesktopLogFile).string();
    log.sink = OpenLog(path, error);
  }
  if (!IsStandardError(run_.log)) {
    log.warnings = std::make_shared<WarningSink>("pogosaw");
    Debug::AddSink(log.warnings);
  }
  // The log's usual place is a convenience: the game runs on without it.
  if (!log.sink) Debug::LogWarning("{0}; the debug log is off (--log FILE or --log - puts it elsewhere)", error);
  return true;
}

bool DesktopApp::PumpEvents() {
  Session& s = *s_;
  bool running = true;
  SDL_Event e;
  DesktopInput::View view{s.window.size(), s.window.drawableSize(), s.cameraFov, &s.ui, &s.engine->scene()};
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) running = false;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == s.window.id()) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          s.focused = false;
          // A player's window pauses the game with its own panel, which "Resume" closes (the
          // start screen stays as it is); recorded as the pause button's click.
          if (s.playerWindow && !s.hold.waiting()) {
            s.input->ReleaseAll();
            if (OpenPausePanel(s.engine->scene()) && s.rec) s.rec->Click(kPauseButtonPath);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.focused = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: s.minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: s.minimised = false; break;
        default: break;
      }
      // Out of sight the host stops stepping; a scripted window also stops when it loses focus.
      s.SetPaused(s.minimised || (!s.focused && !s.playerWindow));
      continue;
    }
    if (s.paused || Started(e)) continue;
    s.input->Handle(e, view);
  }
  if (s.input->TakeFullscreenToggle()) s.window.ToggleFullscreen();
  return running;
}

bool DesktopApp::Started(const SDL_Event& e) {
  Session& s = *s_;
  using Swallow = Session::Swallow;
  switch (s.swallow) {
    case Swallow::Mouse:
      if (e.type == SDL_MOUSEBUTTONUP) s.swallow = Swallow::None;
      return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
    case Swallow::Finger:
      if ((e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) && e.tfinger.fingerId == s.swallowedFinger) {
        if (e.type == SDL_FINGERUP) s.swallow = Swallow::None;
        return true;
      }
      break;
    case Swallow::Key:
      if (e.type == SDL_KEYUP && e.key.keysym.scancode == s.swallowedKey) {
        s.swallow = Swallow::None;
        return true;
      }
      break;
    case Swallow::None: break;
  }
  if (!s.hold.waiting()) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: s.swallow = Swallow::Mouse; break;
    case SDL_FINGERDOWN:
      s.swallow = Swallow::Finger;
      s.swallowedFinger = e.tfinger.fingerId;
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) return false;  // the window's own key, not a start
      s.swallow = Swallow::Key;
      s.swallowedKey = e.key.keysym.scancode;
      break;
    case SDL_CONTROLLERBUTTONDOWN: break;
    // Nothing else starts play, and nothing reaches the game before it starts.
    default: return e.type != SDL_QUIT;
  }
  s.hold.Begin();
  s.pacer.Reset();
  s.last = WallClock::now();
  return true;
}

void DesktopApp::HoldStill() {
  Session& s = *s_;
  // A covered window loses its picture: draw the still frame again.
  if (!s.minimised) {
    Draw(s.pacer.alpha(), false);
    s.window.Swap();
  }
  SDL_WaitEventTimeout(nullptr, 100);
  s.last = WallClock::now();
}

bool DesktopApp::StepDue() {
  Session& s = *s_;
  s.stepped = WallClock::now();
  double elapsed = std::chrono::duration<double>(s.stepped - s.last).count();
  s.last = s.stepped;
  int due = s.screenshotMode ? 1 : s.hold.Allowed(s.pacer.Advance(elapsed), s.frame);
  for (int i = 0; i < due && (s.frameLimit < 0 || s.frame < s.frameLimit); ++i) Step();
  return s.frameLimit >= 0 && s.frame >= s.frameLimit;
}

void DesktopApp::Step() {
  Session& s = *s_;
  Engine& engine = *s.engine;
  s.input->BeforeStep();
  if (s.player) {
    s.player->BeforeFrame(s.frame);
    if (s.rec)
      for (const ScriptCommand& c : s.script->commands)
        if (c.frame == s.frame) s.rec->Pass(c);
  }
  // The autopilot's stick, queued during the last frame, is the one this frame reads.
  if (s.rec) s.rec->BeforeFrame(s.frame, engine.input().NextStick());
  auto t0 = WallClock::now();
  engine.Frame();
  s.simStats.Add(Ms(WallClock::now() - t0));
  if (s.rec)
    s.rec->AfterFrame(s.frame, {.horizontal = engine.input().GetAxis("Horizontal"),
                                .vertical = engine.input().GetAxis("Vertical")});
  std::string err;
  if (s.player && !s.player->AfterFrame(s.frame, err)) {
    s.status = Fail(err);
  }
  s.renderer.RecordStep(engine.scene(), engine.clock().fixedStep());
  ++s.frame;
}

void DesktopApp::Draw(float alpha, bool timed) {
  Session& s = *s_;
  auto t0 = WallClock::now();
  Vec2 drawable = s.window.drawableSize();
  UiLayout::Collect(s.engine->scene(), drawable, s.ui);
  if (const Camera* cam = MainCamera(s.engine->scene())) s.cameraFov = cam->fieldOfView;
  const int start = s.hold.waiting() ? std::max(1, s.engine->store().GetInt("Level", 1)) : 0;
  s.renderer.Draw(s.engine->scene(), {drawable, alpha, &s.ui, &s.input->drag(), s.paused, start});
  if (timed) s.renderStats.Add(Ms(WallClock::now() - t0));
}

void DesktopApp::DrawAndShow(bool done) {
  Session& s = *s_;
  Draw(s.screenshotMode || done ? 1.0f : s.pacer.alpha(), true);
  std::string err;
  if (done && s.screenshotMode) {
    if (s.renderer.WriteScreenshot(desktop_.screenshot, err))
    {
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(desktop_.screenshot, ec);
      fmt::print("pogosaw: screenshot written to {}\n", Debug::Printable(ec ? desktop_.screenshot : full.string()));
    }
    else
      s.status = Fail(err);
  }
  s.window.Swap();
  auto presented = WallClock::now();
  if (s.lastPresent) s.frameStats.Add(Ms(presented - *s.lastPresent));
  s.lastPresent = presented;
  // Some drivers accept a swap interval and then never wait: pace by the display instead.
  if (s.minFrameSeconds == 0 && s.frameStats.count() == 30 && s.frameStats.Median() < 500.0 / s.window.refreshRate())
    s.minFrameSeconds = 1.0 / s.window.refreshRate();
}

void DesktopApp::WaitForDisplay() {
  Session& s = *s_;
  if (s.minFrameSeconds <= 0 || s.screenshotMode) return;
  double spent = std::chrono::duration<double>(WallClock::now() - s.stepped).count();
  if (spent < s.minFrameSeconds) std::this_thread::sleep_for(std::chrono::duration<double>(s.minFrameSeconds - spent));
}

int DesktopApp::Finish() {
  Session& s = *s_;
  std::string err;
  if (!run_.state.empty() && !StateWriter::Write(*s.engine, run_.state, err)) {
    s.status = Fail(err);
  }
  if (s.rec && !s.recorder.Save(desktop_.record, err)) {
    s.status = Fail(err);
  }
  if (desktop_.stats) {
    Vec2 size = s.window.size(), drawable = s.window.drawableSize();
    fmt::print("{}\n{}\n{}\n", s.simStats.Summary(), s.renderStats.Summary(), s.frameStats.Summary());
    fmt::print("window {}x{} points, {}x{} pixels, vsync {}, multisampling {}x\n", size.x, size.y, drawable.x,
               drawable.y, s.window.vsync() ? "on" : "off", s.renderer.samples());
  }
  return s.status;
}
