/*
 * Creates an SDL window with a GL context, checks what the driver really delivered, and answers
 * questions about size and refresh rate. Open has to succeed before the other methods are of use,
 * since they all work on the window it stores. When Open fails halfway, whatever it made stays in
 * the members and the destructor releases it.
 */
#include "hosts/desktop/window.hpp"

#include "hosts/common/gles3_attributes.hpp"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <string>

Window::~Window() {
  // The context goes before the window it was created for; either may be null after a failed Open.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const std::string& title, int width, int height, bool fullscreen, std::string& error) {
  // SDL applies GL attributes when it creates the window and context, so they are set first.
  RequestGles3Attributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Compares 11 characters: "OpenGL ES 3.2" passes, while "OpenGL ES 2.0" or a desktop "4.6"
  // string is refused.
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("the driver gave '") + (version ? version : "no version") +
            "' where OpenGL ES 3.0 or later is needed";
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string name = renderer ? renderer : "";
  // A missing renderer name became an empty string above, which matches nothing and counts as
  // hardware.
  software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
              name.find("SwiftShader") != std::string::npos;
  // Adaptive vsync first (a late frame tears rather than stalls), then plain vsync.
  vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  return true;
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  // The order matters: mode is filled only once the display index is valid and the query succeeds.
  // SDL reports a rate of 0 when it is unspecified, which falls through to 60.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}
