#pragma once
// A private Xvfb display for tests that draw, and what the GL driver needs to stay
// loaded under the sanitizers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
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
      std::string d = ":";
      d += std::to_string(n);  // GCC 12 warns falsely (-Wrestrict) about ":" + std::to_string(n)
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

/// The GL driver's modules, which Mesa unloads at exit: leaks inside them then have no module
/// name for a suppression to match, unless they are kept loaded.
inline const char* const kDriverModules[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                             "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0",
                                             "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0"};
