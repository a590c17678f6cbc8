/*
 * Registers the desktop options with the parser and turns their text into values. A handler that
 * takes a value returns an error message, or an empty string once the value is stored. The
 * handlers keep a reference to the options object, so it must live as long as the parser may call
 * them.
 */
#include "hosts/desktop/desktop_options.hpp"

#include <fmt/format.h>

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  // Splits at the first x: "540x960" gives "540" and "960", and a second x would stay in the
  // height part.
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto w = ParseInteger(text.substr(0, x), kMinSide, kMaxSide);
  auto h = ParseInteger(text.substr(x + 1), kMinSide, kMaxSide);
  if (!w || !h) return std::nullopt;
  return WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
}

void AddDesktopOptions(ArgParser& p, DesktopOptions& o) {
  p.Add("--size", "WxH", "window size in pixels (default 540x960)", [&o](const std::string& v) -> std::string {
    auto s = ParseWindowSize(v);
    if (!s) return fmt::format("expected WIDTHxHEIGHT such as 540x960, each side from {} to {}", kMinSide, kMaxSide);
    o.width = s->width;
    o.height = s->height;
    return "";
  });
  p.AddFlag("--fullscreen", "fill the screen", [&o] { o.fullscreen = true; });
  p.Add("--screenshot", "FILE", "run --frames frames (default 60) as fast as possible, then write a PNG and exit",
        [&o](const std::string& v) -> std::string {
          if (v.empty()) return "expected a PNG file name";
          // Checked during parsing, so a rejected path ends the program before the game opens.
          if (std::string why = CheckOutputFile(v); !why.empty()) return why;
          o.screenshot = v;
          return "";
        });
  p.Add("--record", "FILE", "write this session's input as a script that --script replays",
        [&o](const std::string& v) -> std::string {
          if (std::string why = CheckOutputFile(v); !why.empty()) return why;
          o.record = v;
          return "";
        });
  p.AddFlag("--stats", "print simulation and render times (median, 99th percentile) on exit",
            [&o] { o.stats = true; });
}
