#pragma once
// Command-line options both hosts take, and a small parser that hosts extend with their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  std::optional<int> level;  // written to the store before the scene starts
  std::uint64_t seed = 1;
  int frames = -1;  // -1: until the host decides (window closed, default length)
  std::string script, log, events, state, dataDir;
  /// The scene to build: "arena" (the game) or "mining" (the mining prototype).
  std::string scene = "arena";
  /// The developer hole cutter starts switched on.
  bool devCutter = false;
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

/// Registers the shared options (--level, --seed, --frames, --script, --log, --events,
/// --state, --data-dir, --scene, --dev-cutter, --help) writing into `o`.
void AddCommonOptions(ArgParser& p, RunOptions& o);
/// Parses a whole decimal integer within [lo, hi].
std::optional<long long> ParseInteger(const std::string& s, long long lo, long long hi);
/// The default data folder: $XDG_DATA_HOME/pogosaw/pogosaw, else ~/.local/share/pogosaw/pogosaw.
std::string DefaultDataDir();
