#pragma once
// The game window and its OpenGL ES 3.0 context.
#include "platform/math/vec.hpp"

#include <SDL2/SDL.h>

#include <string>

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// Opens a resizable, high-DPI window with a GLES 3.0 context and vsync where the
  /// driver offers it. False with a message when either cannot be had.
  bool Open(const std::string& title, int width, int height, bool fullscreen, std::string& error);
  void ToggleFullscreen();
  void Swap() { SDL_GL_SwapWindow(window_); }

  /// Size in window points (what mouse events use).
  Vec2 size() const;
  /// Size in drawable pixels (what GL draws); larger than size() on high-DPI screens.
  Vec2 drawableSize() const;
  bool vsync() const { return vsync_; }
  /// True on a software rasteriser (llvmpipe and the like), where every pixel costs CPU time.
  bool softwareRenderer() const { return software_; }
  /// The display's refresh rate, 60 when unknown.
  int refreshRate() const;
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  bool software_ = false;
};
