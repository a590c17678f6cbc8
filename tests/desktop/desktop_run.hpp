#pragma once
// Starts a private Xvfb display and runs the desktop and headless binaries against it in a
// fresh temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

/// An Xvfb server on the first free display number from :90 on; `display` stays empty when
/// none could start (then `why` says what went wrong).
class XServer {
 public:
  XServer() {
    const char* xvfb = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfb)) {
      why = "Xvfb is not installed";
      return;
    }
    for (int n = 90; n < 140 && display.empty(); ++n) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      std::string d = ":" + std::to_string(n);
      char* argv[] = {const_cast<char*>(xvfb), d.data(), const_cast<char*>("-screen"), const_cast<char*>("0"),
                      const_cast<char*>("1280x1024x24"), const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                      nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      int rc = posix_spawn(&pid, xvfb, &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        why = "Xvfb could not be started";
        return;
      }
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (display taken)
        // Ours only if the lock names our process: tests running side by side race for numbers.
        if (std::filesystem::exists(socket) && LockOwner(n) == pid) {
          display = d;
          pid_ = pid;
          break;
        }
      }
      if (display.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
    if (display.empty() && why.empty()) why = "no Xvfb display could be started on :90 to :139";
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  std::string display;
  std::string why;

 private:
  static pid_t LockOwner(int n) {
    std::ifstream in("/tmp/.X" + std::to_string(n) + "-lock");
    long owner = -1;
    in >> owner;
    return static_cast<pid_t>(owner);
  }
  pid_t pid_ = -1;
};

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
inline int RunCommand(const std::string& command, const std::string& stderrFile) {
  std::string full = command + " >/dev/null 2>\"" + stderrFile + "\"";
  int rc = std::system(full.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

/// The GL driver's modules, which Mesa unloads at exit: leaks inside them then have no module
/// name for a suppression to match, unless they are kept loaded.
inline const char* const kDriverModules[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                             "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0",
                                             "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0"};

/// Environment for the desktop binary on `display`: no sound card needed, and the driver's
/// own allocations left out of leak reports under the sanitizers.
inline std::string DesktopEnv(const std::string& display) {
  std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" POGOSAW_LSAN_SUPPRESSIONS;
#if defined(__SANITIZE_ADDRESS__)
  std::string preload;
  for (const char* m : kDriverModules)
    if (std::filesystem::exists(m)) preload += (preload.empty() ? "" : " ") + std::string(m);
  if (!preload.empty()) env += " ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=\"" + preload + "\"";
#endif
  return env + " ";
}
