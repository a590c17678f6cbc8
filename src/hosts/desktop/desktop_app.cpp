#include "hosts/desktop/desktop_app.hpp"

#include "content/arena.hpp"
#include "hosts/common/log_sink.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/state_writer.hpp"
#include "hosts/desktop/audio_device.hpp"
#include "hosts/desktop/desktop_input.hpp"
#include "hosts/desktop/frame_pacer.hpp"
#include "hosts/desktop/frame_stats.hpp"
#include "hosts/desktop/gamepad_haptics.hpp"
#include "hosts/desktop/input_recorder.hpp"
#include "hosts/desktop/window.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "platform/ui/joystick.hpp"
#include "render/renderer.hpp"
#include "render/view_fit.hpp"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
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
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~SdlSession() { SDL_Quit(); }
};

const Camera* MainCamera(const Scene& scene) {
  for (GameObject* go : scene.objects())
    if (go->tag == "MainCamera" && go->activeInHierarchy())
      if (auto* c = go->GetComponent<Camera>(); c && c->enabled) return c;
  return nullptr;
}

Joystick* SceneJoystick(const Scene& scene) {
  for (GameObject* go : scene.objects())
    if (go->activeInHierarchy())
      if (auto* j = go->GetComponent<Joystick>(); j && j->enabled) return j;
  return nullptr;
}
}  // namespace

int DesktopApp::Run() {
  std::string err;
  std::optional<Script> script;
  if (!run_.script.empty()) {
    script = Script::Load(run_.script, err);
    if (!script) {
      fmt::print(stderr, "pogosaw: {}\n", err);
      return 2;
    }
  }

  std::shared_ptr<LogSink> sink = OpenLog(run_.log, err);
  if (!sink) {
    fmt::print(stderr, "pogosaw: {}\n", err);
    return 2;
  }
  struct SinkGuard {
    std::shared_ptr<LogSink> s;
    ~SinkGuard() { Debug::RemoveSink(s); }
  } sinkGuard{sink};

  const bool screenshotMode = !desktop_.screenshot.empty();
  const int frameLimit = run_.frames >= 0 ? run_.frames : (screenshotMode ? kDefaultScreenshotFrames : -1);

  SdlSession sdl;
  if (!sdl.ok) {
    fmt::print(stderr, "pogosaw: cannot start SDL's video: {}\n", SDL_GetError());
    return 1;
  }
  Window window;
  if (!window.Open("pogosaw", desktop_.width, desktop_.height, desktop_.fullscreen, err)) {
    fmt::print(stderr, "pogosaw: {}\n", err);
    return 1;
  }
  // Multisampling is nearly free on a GPU but costs a software rasteriser most of a frame;
  // screenshots keep it, since there only the picture counts.
  Renderer renderer;
  if (std::string failed =
          renderer.Init({kFontRegular, kFontBold, window.softwareRenderer() && !screenshotMode ? 0 : 4});
      !failed.empty()) {
    fmt::print(stderr, "pogosaw: {}\n", failed);
    return 1;
  }

  EngineConfig config;
  config.seed = run_.seed;
  config.dataDir = run_.dataDir.empty() ? DefaultDataDir() : run_.dataDir;
  config.eventsFile = run_.events;
  Engine engine(config);
  engine.input().SetScreenSize(ViewFit::kGameScreen);
  if (run_.level) engine.store().SetInt("Level", *run_.level);

  // Declared after the engine so it closes before the mixer it pulls from goes.
  AudioDevice audio;
  if (!screenshotMode) {
    std::string reason;
    if (audio.Open(engine.mixer(), Engine::kAudioRate, reason))
      engine.SetAudioDevice(true);
    else
      Debug::Log("Audio: no output device ({0}); playing on silently", reason);
  }
  auto haptics = std::make_shared<GamepadHaptics>();
  engine.haptics().SetBackend(haptics);

  InputRecorder recorder;
  InputRecorder* rec = desktop_.record.empty() ? nullptr : &recorder;
  DesktopInput input(engine.input(), rec, haptics);
  std::optional<ScriptPlayer> player;
  if (script) player.emplace(*script, engine, ViewFit::kGameScreen);

  engine.scene().Build(Content::BuildArena);

  FramePacer pacer(engine.clock().fixedStep());
  FrameStats simStats("simulation"), renderStats("render"), frameStats("frame interval");
  std::vector<UiElement> ui;
  int frame = 0;
  int status = 0;
  float cameraFov = 60;
  bool focused = true, minimised = false, paused = false;
  float savedTimeScale = 1;
  double minFrameSeconds = window.vsync() ? 0 : 1.0 / window.refreshRate();

  auto step = [&] {
    input.BeforeStep();
    if (player) {
      player->BeforeFrame(frame);
      if (rec)
        for (const ScriptCommand& c : script->commands)
          if (c.frame == frame) rec->Pass(c);
    }
    if (rec) rec->BeforeFrame(frame, engine.input().StickVertical(), engine.input().StickHorizontal());
    auto t0 = WallClock::now();
    engine.Frame();
    simStats.Add(Ms(WallClock::now() - t0));
    if (rec) rec->AfterFrame(frame, engine.input().GetAxis("Vertical"), engine.input().GetAxis("Horizontal"));
    if (player && !player->AfterFrame(frame, err)) {
      fmt::print(stderr, "pogosaw: {}\n", err);
      status = 1;
    }
    renderer.RecordStep(engine.scene(), engine.clock().fixedStep());
    ++frame;
  };

  auto render = [&](float alpha, bool timed) {
    auto t0 = WallClock::now();
    Vec2 drawable = window.drawableSize();
    UiLayout::Collect(engine.scene(), drawable, ui);
    if (const Camera* cam = MainCamera(engine.scene())) cameraFov = cam->fieldOfView;
    Joystick* joystick = SceneJoystick(engine.scene());
    if (joystick) {
      joystick->dragging = input.drag().active();
      joystick->ringCenter = input.drag().center();
      joystick->knobPosition = input.drag().knob();
    }
    renderer.Draw(engine.scene(), {drawable, alpha, &ui, &input.drag(), paused});
    if (timed) renderStats.Add(Ms(WallClock::now() - t0));
  };

  auto setPaused = [&](bool now) {
    if (now == paused || screenshotMode) return;
    paused = now;
    if (paused) {
      savedTimeScale = engine.clock().timeScale();
      engine.clock().SetTimeScale(0);
      input.ReleaseAll();
    } else {
      engine.clock().SetTimeScale(savedTimeScale);
      pacer.Reset();
    }
    audio.SetPaused(paused);
  };

  auto last = WallClock::now();
  std::optional<WallClock::time_point> lastPresent;
  bool running = true;
  while (running) {
    SDL_Event e;
    DesktopInput::View inputView{window.size(), window.drawableSize(), cameraFov, &ui, &engine.scene()};
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.windowID == window.id()) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
          default: break;
        }
        setPaused(!focused || minimised);
        continue;
      }
      if (!paused) input.Handle(e, inputView);
    }
    if (input.TakeFullscreenToggle()) window.ToggleFullscreen();
    if (!running) break;
    if (paused) {
      // Keep the still frame on screen (a covered window loses it), marked as paused.
      if (!minimised) {
        render(pacer.alpha(), false);
        window.Swap();
      }
      SDL_WaitEventTimeout(nullptr, 100);
      last = WallClock::now();
      continue;
    }

    auto now = WallClock::now();
    double elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
    int due = screenshotMode ? 1 : pacer.Advance(elapsed);
    for (int i = 0; i < due && (frameLimit < 0 || frame < frameLimit); ++i) step();
    bool done = frameLimit >= 0 && frame >= frameLimit;

    render(screenshotMode || done ? 1.0f : pacer.alpha(), true);
    if (done && screenshotMode) {
      if (!renderer.WriteScreenshot(desktop_.screenshot, err)) {
        fmt::print(stderr, "pogosaw: {}\n", err);
        status = 1;
      }
    }
    window.Swap();
    auto presented = WallClock::now();
    if (lastPresent) frameStats.Add(Ms(presented - *lastPresent));
    lastPresent = presented;
    // Some drivers accept a swap interval and then never wait: pace by the display instead.
    if (minFrameSeconds == 0 && frameStats.count() == 30 && frameStats.Median() < 500.0 / window.refreshRate())
      minFrameSeconds = 1.0 / window.refreshRate();
    if (done) break;
    if (minFrameSeconds > 0 && !screenshotMode) {
      // No vsync from the driver: do not spin faster than the display could show.
      double spent = std::chrono::duration<double>(WallClock::now() - now).count();
      if (spent < minFrameSeconds)
        std::this_thread::sleep_for(std::chrono::duration<double>(minFrameSeconds - spent));
    }
  }

  if (!run_.state.empty() && !StateWriter::Write(engine, run_.state, err)) {
    fmt::print(stderr, "pogosaw: {}\n", err);
    status = 1;
  }
  if (rec && !recorder.Save(desktop_.record, err)) {
    fmt::print(stderr, "pogosaw: {}\n", err);
    status = 1;
  }
  if (desktop_.stats) {
    fmt::print("{}\n{}\n{}\n", simStats.Summary(), renderStats.Summary(), frameStats.Summary());
    fmt::print("window {}x{} points, {}x{} pixels, vsync {}, multisampling {}x\n", window.size().x,
               window.size().y, window.drawableSize().x, window.drawableSize().y, window.vsync() ? "on" : "off",
               renderer.samples());
  }
  return status;
}
