#pragma once
// Where a host sends the debug log.
#include "platform/log/debug.hpp"

#include <memory>
#include <string>

/// The host's log: standard error for an empty path or "-", otherwise that file. Null (with
/// `error` set) when the file cannot be written. Added to the log's sinks on success.
std::shared_ptr<LogSink> OpenLog(const std::string& path, std::string& error);

/// Shows the warnings alone, on standard error, as "<program>: warning: <line>", for a
/// terminal that should not fill with the debug log.
class WarningSink : public LogSink {
 public:
  explicit WarningSink(std::string program) : program_(std::move(program)) {}
  void Write(std::string_view) override {}
  void Warn(std::string_view line) override;

 private:
  std::string program_;
};
