// The desktop game: an SDL2 window with an OpenGL ES 3.0 renderer, sound, and mouse, touch,
// keyboard and gamepad input around the same game core the headless runner drives.
#include "hosts/desktop/desktop_app.hpp"

#include <fmt/format.h>

int main(int argc, char** argv) {
  RunOptions run;
  DesktopOptions desktop;
  ArgParser parser;
  AddCommonOptions(parser, run,
                   {"until the window closes; 60 with --screenshot",
                    "picked from the clock, written to the log and atop a --record script",
                    std::string(kDesktopLogFile) + " in the data folder, warnings also on standard error"});
  AddDesktopOptions(parser, desktop);
  std::string err = parser.Parse(argc, argv);
  if (!err.empty()) {
    fmt::print(stderr, "pogosaw: {}\n", err);
    return 2;
  }
  if (run.help) {
    fmt::print("{}", parser.Usage("pogosaw", "pogosaw: cut loops out of the floor and send your rivals into the "
                                             "water. Steer by dragging anywhere (or with the arrows, WASD or a "
                                             "gamepad); double tap the floor to pogo-jump there."));
    return 0;
  }
  return DesktopApp(std::move(run), std::move(desktop)).Run();
}
