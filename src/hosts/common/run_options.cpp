/*
 * Checks a command line against a table of options and stores the results in RunOptions.
 * AddCommonOptions fills the table with functions that test a value and write one field; Parse
 * later calls them as it meets their names, and Usage prints the same table as help. Errors travel
 * back as text, with an empty string for success, so a caller tests the result before it uses the
 * options. --help merely sets a field, and acting on it is left to the caller.
 */
#include "hosts/common/run_options.hpp"

#include "hosts/common/script.hpp"
#include "match/manager.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

void ArgParser::Add(std::string name, std::string valueName, std::string help,
                    std::function<std::string(const std::string&)> apply) {
  options_.push_back({std::move(name), std::move(valueName), std::move(help), std::move(apply), nullptr});
}

void ArgParser::AddFlag(std::string name, std::string help, std::function<void()> apply) {
  options_.push_back({std::move(name), "", std::move(help), nullptr, std::move(apply)});
}

// Applies options from left to right and stops at the first error, by which time the earlier ones
// have already changed their fields. A repeated option is applied again, so for a plain value the
// last one stays.
std::string ArgParser::Parse(int argc, char** argv) const {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=' alone, so "--log=a=b" gives the value "a=b". An argument that does
    // not start with "--" is never split.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const Option* opt = nullptr;
    // The loop runs on after a match, so of two options with the same name the one added later is
    // used, though Usage lists both.
    for (const Option& o : options_)
      if (o.name == arg) opt = &o;
    if (!opt) return fmt::format("unknown option '{}' (see --help)", arg);
    if (opt->flag) {
      if (inlineValue) return fmt::format("option {} takes no value", arg);
      opt->flag();
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) return fmt::format("option {} needs a value: {}", arg, opt->valueName);
      // Takes the next argument whatever it looks like, which lets "--log -" work; the raised
      // index keeps it from being read as an option.
      value = argv[++i];
    }
    std::string err = opt->apply(value);
    if (!err.empty()) return fmt::format("option {}: {}", arg, err);
  }
  return "";
}

std::string ArgParser::Usage(const std::string& program, const std::string& summary) const {
  std::string out = fmt::format("{}\n\nUsage: {} [options]\n\nOptions:\n", summary, program);
  for (const Option& o : options_) {
    std::string left = o.valueName.empty() ? o.name : o.name + " " + o.valueName;
    out += fmt::format("  {:<24} {}\n", left, o.help);
  }
  return out;
}

std::optional<long long> ParseInteger(const std::string& s, long long lo, long long hi) {
  if (s.empty()) return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The end test refuses trailing text: "12x" stops at the x, short of the string's end. Both
  // bounds are allowed values.
  if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// Looks at the folder alone and neither opens nor creates the file. A bare name has no folder part
// and passes at once.
std::string CheckOutputFile(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "expected a file name";
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return "";
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return "";
  if (fs::exists(folder, ec)) return fmt::format("cannot write {}: {} is not a folder", path, folder.string());
  return fmt::format("cannot write {}: the folder {} does not exist", path, folder.string());
}

// The stored functions hold references into `o`, so `o` has to stay in place for as long as `p`
// may parse.
void AddCommonOptions(ArgParser& p, RunOptions& o, const HostDefaults& defaults) {
  auto withDefault = [](std::string help, const std::string& d) {
    return d.empty() ? help : help + " (default: " + d + ")";
  };
  p.Add("--level", "N", "play level N (stored as the current level before the scene starts)",
        [&o](const std::string& v) -> std::string {
          auto n = ParseInteger(v, 1, Manager::kMaxLevel);
          if (!n) return fmt::format("expected a level number from 1 to {}", Manager::kMaxLevel);
          o.level = static_cast<int>(*n);
          return "";
        });
  p.Add("--seed", "S", withDefault("seed of the game's random numbers", defaults.seed),
        [&o](const std::string& v) -> std::string {
          // The largest signed 64-bit value, because ParseInteger works in long long although the
          // seed is unsigned.
          constexpr long long kMaxSeed = 9223372036854775807LL;
          auto n = ParseInteger(v, 0, kMaxSeed);
          if (!n) return fmt::format("expected a whole number from 0 to {}", kMaxSeed);
          o.seed = static_cast<std::uint64_t>(*n);
          return "";
        });
  p.Add("--frames", "F", withDefault("run F simulation frames (30 per second), then stop", defaults.frames),
        [&o](const std::string& v) -> std::string {
          // Fits an int, so the cast below loses nothing; at 30 frames a second it is about 38
          // days of play.
          constexpr long long kMaxFrames = 100000000;
          auto n = ParseInteger(v, 0, kMaxFrames);
          if (!n) return fmt::format("expected a frame count from 0 to {}", kMaxFrames);
          o.frames = static_cast<int>(*n);
          return "";
        });
  auto text = [](std::string& field) {
    return [&field](const std::string& v) -> std::string {
      if (v.empty()) return "expected a file or folder name";
      field = v;
      return "";
    };
  };
  auto output = [](std::string& field) {
    return [&field](const std::string& v) -> std::string {
      if (std::string why = CheckOutputFile(v); !why.empty()) return why;
      field = v;
      return "";
    };
  };
  p.Add("--script", "FILE", fmt::format("replay input from a script (\"<frame> <command> <args>\" per line; a plain file of at most {} MiB)", Script::kMaxScriptBytes >> 20), text(o.script));
  p.Add("--log", "FILE", withDefault("write the debug log to FILE, or to standard error for -", defaults.log),
        [&o, output](const std::string& v) -> std::string {
          if (IsStandardError(v)) {
            o.log = v;
            return "";
          }
          return output(o.log)(v);
        });
  p.Add("--events", "FILE", "write analytics events to FILE (default: analytics.jsonl in the data folder)",
        output(o.events));
  p.Add("--state", "FILE", "write a JSON snapshot of the run to FILE at the end", output(o.state));
  p.Add("--data-dir", "DIR", "folder for the saved level and analytics (default: " + DefaultDataDir() + ")",
        text(o.dataDir));
#if POGOSAW_MINING
  p.Add("--scene", "NAME", "scene to open: arena (the game, default) or mining (the mining prototype)",
        [&o](const std::string& v) -> std::string {
          if (v != "arena" && v != "mining") return "expected arena or mining";
          o.scene = v;
          return "";
        });
#else
  p.Add("--scene", "NAME", "scene to open: arena (the game; the mining prototype is not in this build)",
        [&o](const std::string& v) -> std::string {
          if (v != "arena") return "expected arena (this build has no mining prototype)";
          o.scene = v;
          return "";
        });
#endif
  p.AddFlag("--dev-cutter",
            "developer hole cutter on: pointer presses on the floor pick a ring, c cuts it out (h toggles it)",
            [&o] { o.devCutter = true; });
  p.AddFlag("--autopilot", "the autopilot rides the player's rider from the start (the key o hands it back and forth)",
            [&o] { o.autopilot = true; });
  p.AddFlag("--help", "show this help", [&o] { o.help = true; });
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable, the folder is
  // relative to the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pogosaw/pogosaw";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pogosaw/pogosaw";
  return "pogosaw-data";
}
