#pragma once
// Runs the headless binary in a fresh temporary folder and reads back what it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

struct HeadlessRun {
  std::filesystem::path dir;
  int exitCode = -1;

  explicit HeadlessRun(const std::string& name) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("pogosaw-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  ~HeadlessRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Runs pogosaw-headless in `dir` (where a script's state files go) with `args` plus a
  /// private data folder, log and state file.
  int Run(const std::string& args) {
    std::string cmd = "cd \"" + dir.string() + "\" && \"" + POGOSAW_HEADLESS + "\" --data-dir \"" + (dir / "data").string() +
                      "\" --log \"" + (dir / "log.txt").string() + "\" --state \"" + (dir / "state.json").string() +
                      "\" " + args + " 2>\"" + (dir / "stderr.txt").string() + "\"";
    int rc = std::system(cmd.c_str());
    exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return exitCode;
  }

  std::string Read(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string WriteFile(const std::string& file, const std::string& text) const {
    std::ofstream(dir / file, std::ios::binary) << text;
    return (dir / file).string();
  }
};
