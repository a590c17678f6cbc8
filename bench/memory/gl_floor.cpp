// Opens a window and an OpenGL ES 3.0 context the way the desktop host does, clears and
// shows it for a number of frames, and exits: the floor under the game's memory.
//
//   gl_floor [--size WxH] [--frames N]
#include "hosts/desktop/window.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool ReadInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: gl_floor [--size WxH] [--frames N]\n");
  return 2;
}

// The desktop host's own window and context, cleared and shown: what it costs is the floor.
int ShowFrames(int width, int height, int frames) {
  Window window;
  std::string error;
  if (!window.Open("gl_floor", width, height, false, error)) {
    std::fprintf(stderr, "gl_floor: %s\n", error.c_str());
    return 1;
  }
  for (int f = 0; f < frames; ++f) {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    if (quit) break;
    const float shade = static_cast<float>(f % 60) / 60.0f;
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.4f, 0.6f + 0.3f * shade, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.Swap();
    SDL_Delay(16);  // about the game's own pace on a software driver
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = 900;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--frames") {
      if (!ReadInt(value, 0, 100000000, frames)) return Usage();
    } else if (arg == "--size") {
      const char* x = std::strchr(value, 'x');
      if (!x) return Usage();
      std::string w(value, x);
      if (!ReadInt(w.c_str(), 64, 16384, width) || !ReadInt(x + 1, 64, 16384, height)) return Usage();
    } else {
      return Usage();
    }
  }

  // The desktop host's hints and subsystems, so that SDL loads the same libraries.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "gl_floor: cannot start SDL's video: %s\n", SDL_GetError());
    return 1;
  }
  const int status = ShowFrames(width, height, frames);
  SDL_Quit();
  return status;
}
