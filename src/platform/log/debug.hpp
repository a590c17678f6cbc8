#pragma once
// The debug log: one plain text line per call, handed to every registered sink. Warnings
// are lines too; sinks that care can tell them apart.
#include <fmt/format.h>

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// Where log lines go. Sinks receive lines without the trailing newline.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(std::string_view line) = 0;
  /// A warning line; written like any other unless the sink singles warnings out.
  virtual void Warn(std::string_view line) { Write(line); }
};

/// Text forms of the log: bools as True/False, points as (x, y, z) with two decimals,
/// floats in shortest round-trip form (fmt's default). Types add their own by
/// declaring `std::string LogText(const T&)` in their header.
std::string LogText(const glm::vec3& p);

namespace logdetail {
template <class T>
concept HasLogText = requires(const T& t) {
  { LogText(t) } -> std::convertible_to<std::string>;
};

template <class T>
decltype(auto) Arg(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string_view(value ? "True" : "False");
  } else if constexpr (HasLogText<T>) {
    return LogText(value);
  } else if constexpr (std::is_pointer_v<T> && HasLogText<std::remove_cv_t<std::remove_pointer_t<T>>>) {
    return value ? LogText(*value) : std::string("null");
  } else {
    return value;
  }
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  auto converted = std::make_tuple(Arg(args)...);
  return std::apply([&](const auto&... a) { return fmt::vformat(format, fmt::make_format_args(a...)); },
                    converted);
}

void Emit(std::string_view line, bool warning);
}  // namespace logdetail

namespace Debug {
/// Formats with {0}-style placeholders and writes one line to every sink.
template <class... Args>
void Log(std::string_view format, const Args&... args) {
  logdetail::Emit(logdetail::Format(format, args...), false);
}
/// As Log, for something gone wrong that whoever runs the game should hear of (no sound
/// device, a script naming a missing object): sinks may show warnings where they show
/// nothing else.
template <class... Args>
void LogWarning(std::string_view format, const Args&... args) {
  logdetail::Emit(logdetail::Format(format, args...), true);
}

/// A list as the log dumps it: `header`, then each element's text form followed by ", ".
template <class T>
std::string ListText(std::string_view header, const std::vector<T>& list) {
  std::string s(header);
  for (const T& e : list) s += fmt::vformat("{0}, ", fmt::make_format_args(logdetail::Arg(e)));
  return s;
}

/// While one lives, this thread's lines go to `lines` instead of the sinks: work done off
/// the frame keeps what it logs and hands it over (Replay) at the step that takes its
/// result, so the log reads the same wherever and whenever the work ran.
class Capture {
 public:
  /// A line and whether it was a warning.
  using Lines = std::vector<std::pair<std::string, bool>>;
  explicit Capture(Lines& lines);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

 private:
  Lines* previous_;
};
/// Writes captured lines to the sinks, in order.
void Replay(const Capture::Lines& lines);

/// Sink management: the host decides where lines go. Sinks are shared, not owned.
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void ClearSinks();
/// Outside text made safe for a message on one line: bytes that are not printable ASCII
/// become \xNN, so junk in a file or a key never reaches the terminal raw.
std::string Printable(std::string_view text);
}  // namespace Debug

/// Writes lines to standard error.
class StderrSink : public LogSink {
 public:
  void Write(std::string_view line) override;
};

/// Appends lines to a file, flushed per line so a crash keeps the log.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void Write(std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
};

/// Keeps lines in memory, and the warnings among them apart as well; tests read them back.
class MemorySink : public LogSink {
 public:
  void Write(std::string_view line) override { lines.emplace_back(line); }
  void Warn(std::string_view line) override {
    lines.emplace_back(line);
    warnings.emplace_back(line);
  }
  bool Contains(std::string_view text) const;
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};
