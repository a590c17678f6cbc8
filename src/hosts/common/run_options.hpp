#pragma once
// Command-line options both hosts take, and a small parser that hosts extend with their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  std::optional<int> level;           // written to the store before the scene starts
  std::optional<std::uint64_t> seed;  // none: the host picks one
  int frames = -1;  // -1: until the host decides (window closed, default length)
  std::string script, log, events, state, dataDir;
  /// The scene to build: "arena" (the game) or "mining" (the mining prototype).
  std::string scene = "arena";
  /// The developer hole cutter starts switched on.
  bool devCutter = false;
  /// The autopilot rides the player from the start.
  bool autopilot = false;
  bool help = false;
};

class ArgParser {
 public:
  /// `takesValue` options read the next argument; `apply` returns an error text or "".
  void Add(std::string name, std::string valueName, std::string help,
           std::function<std::string(const std::string&)> apply);
  void AddFlag(std::string name, std::string help, std::function<void()> apply);
  /// Returns "" on success, else one sentence naming the option.
  std::string Parse(int argc, char** argv) const;
  std::string Usage(const std::string& program, const std::string& summary) const;

 private:
  struct Option {
    std::string name, valueName, help;
    std::function<std::string(const std::string&)> apply;
    std::function<void()> flag;
  };
  std::vector<Option> options_;
};

/// What a host does when the command line leaves something out, as --help tells it.
struct HostDefaults {
  std::string frames;  ///< how long a run lasts without --frames
  std::string seed;    ///< which seed a run takes without --seed
  std::string log;     ///< where the debug log goes without --log
};

/// Registers the shared options (--level, --seed, --frames, --script, --log, --events,
/// --state, --data-dir, --scene, --dev-cutter, --autopilot, --help) writing into `o`; `defaults` completes
/// their help.
void AddCommonOptions(ArgParser& p, RunOptions& o, const HostDefaults& defaults = {});
/// "" when a file can be written at `path` as far as can be told before a run (its folder
/// exists), else why not, naming the path. Output options check their file with it, so a
/// typo fails before the run rather than after it.
std::string CheckOutputFile(const std::string& path);
/// True for the --log value that means standard error.
inline bool IsStandardError(const std::string& logPath) { return logPath == "-"; }
/// Parses a whole decimal integer within [lo, hi].
std::optional<long long> ParseInteger(const std::string& s, long long lo, long long hi);
/// The default data folder: $XDG_DATA_HOME/pogosaw/pogosaw, else ~/.local/share/pogosaw/pogosaw.
std::string DefaultDataDir();
