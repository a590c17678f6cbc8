#pragma once
// A window with an OpenGL ES 3.0 context on a private Xvfb display, for tests that draw.
#include "hosts/common/gles3_attributes.hpp"
#include "x_server.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  /// Opens a `width` x `height` window on $DISPLAY and makes its context current; the
  /// reason when it cannot.
  std::string Open(int width, int height) {
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no SDL video: ") + SDL_GetError();
    video_ = true;
    RequestGles3Attributes();
    window_ = SDL_CreateWindow("pogosaw test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL);
    if (!window_) return std::string("no window: ") + SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return "";
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool video_ = false;
};

/// Tests that draw: a window of kWidth x kHeight with a current GL context, or a skip that
/// says why no X server could start.
class DrawingTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 540, kHeight = 960;

 protected:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  void SetUp() override {
    if (x.display.empty()) GTEST_SKIP() << "no X server to draw in: " << x.why;
    setenv("DISPLAY", x.display.c_str(), 1);
    // Kept loaded for good, so leak reports can name the driver (see lsan_hooks.cpp).
    for (const char* m : kDriverModules) dlopen(m, RTLD_NOW | RTLD_NODELETE);
    ASSERT_EQ(window.Open(kWidth, kHeight), "");
  }

  XServer x;
  GlWindow window;
};
