#pragma once
#include "platform/log/debug.hpp"

#include <memory>
#include <string>

/// The host's log: a file when a path is given, standard error otherwise. Null (with
/// `error` set) when the file cannot be written. Added to the log's sinks on success.
std::shared_ptr<LogSink> OpenLog(const std::string& path, std::string& error);
