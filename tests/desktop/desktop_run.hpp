#pragma once
// Runs the desktop and headless binaries on a private Xvfb display in a fresh temporary folder.
#include "x_server.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

/// A temporary folder for one run's files.
struct RunDir {
  std::filesystem::path dir;
  explicit RunDir(const std::string& name) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("pogosaw-desktop-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  ~RunDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Write(const std::string& file, const std::string& text) const {
    std::ofstream(dir / file, std::ios::binary) << text;
    return Path(file);
  }
};

/// Runs a command line, its standard error into `stderrFile`; returns the exit code.
inline int RunCommand(const std::string& command, const std::string& stderrFile, const std::string& stdoutFile = "") {
  std::string full = command + " >\"" + (stdoutFile.empty() ? "/dev/null" : stdoutFile) + "\" 2>\"" + stderrFile + "\"";
  int rc = std::system(full.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

/// Environment for the desktop binary on `display` (none when empty, and no SDL_VIDEODRIVER
/// either): no sound card needed, and the driver's own allocations left out of leak reports
/// under the sanitizers.
inline std::string DesktopEnv(const std::string& display) {
  std::string env = display.empty() ? "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER" : "DISPLAY=" + display;
  env += " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=print_suppressions=0:suppressions=" POGOSAW_LSAN_SUPPRESSIONS;
#if defined(__SANITIZE_ADDRESS__)
  std::string preload;
  for (const char* m : kDriverModules)
    if (std::filesystem::exists(m)) preload += (preload.empty() ? "" : " ") + std::string(m);
  if (!preload.empty()) env += " ASAN_OPTIONS=verify_asan_link_order=0:intercept_tls_get_addr=0 LD_PRELOAD=\"" + preload + "\"";
#endif
  return env + " ";
}
