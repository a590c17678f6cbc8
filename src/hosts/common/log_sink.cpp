/*
 * Picks the log's destination and registers it, and prints warnings on standard error.
 */
#include "hosts/common/log_sink.hpp"

#include "hosts/common/run_options.hpp"

#include <fmt/format.h>

std::shared_ptr<LogSink> OpenLog(const std::string& path, std::string& error) {
  std::shared_ptr<LogSink> sink;
  if (!path.empty() && !IsStandardError(path)) {
    auto file = std::make_shared<FileSink>(path);
    if (!file->ok()) {
      // Returning before AddSink keeps a sink that failed to open out of the debug log.
      error = fmt::format("{}: cannot write the log file", path);
      return nullptr;
    }
    sink = file;
  } else {
    sink = std::make_shared<StderrSink>();
  }
  Debug::AddSink(sink);
  return sink;
}

void WarningSink::Warn(std::string_view line) { fmt::print(stderr, "{}: warning: {}\n", program_, line); }
