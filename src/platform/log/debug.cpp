/*
 * Routes log lines. Emit gives each one to the calling thread's Capture if there is one, otherwise
 * to the registered sinks in the order they were added. Replay goes through Emit too, so inside
 * another capture the lines land there, warning flags kept.
 */
#include "platform/log/debug.hpp"

#include <algorithm>
#include <cstdio>

namespace {
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}

thread_local Debug::Capture::Lines* t_capture = nullptr;

// Small negatives such as -0.001 round to "-0.00"; dropping the sign keeps equal-looking points
// equal in the log.
std::string TwoDecimals(float v) {
  std::string s = fmt::format("{:.2f}", v);
  return s == "-0.00" ? std::string("0.00") : s;
}
}  // namespace

std::string LogText(const glm::vec3& p) {
  return fmt::format("({}, {}, {})", TwoDecimals(p.x), TwoDecimals(p.y), TwoDecimals(p.z));
}

void logdetail::Emit(std::string_view line, bool warning) {
  if (t_capture) {
    t_capture->emplace_back(std::string(line), warning);
    return;
  }
  // Copy: a sink may add or remove sinks while writing.
  auto sinks = Sinks();
  for (auto& s : sinks) {
    if (warning)
      s->Warn(line);
    else
      s->Write(line);
  }
}

// Captures nest by remembering the outer one, so they must end in reverse order, on the thread
// that began them.
Debug::Capture::Capture(Lines& lines) : previous_(t_capture) { t_capture = &lines; }
Debug::Capture::~Capture() { t_capture = previous_; }

void Debug::Replay(const Capture::Lines& lines) {
  for (const auto& [line, warning] : lines) logdetail::Emit(line, warning);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) { Sinks().push_back(std::move(sink)); }

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& s = Sinks();
  // Removes every entry for this sink, even if it was added twice.
  s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Debug::ClearSinks() { Sinks().clear(); }

void StderrSink::Write(std::string_view line) { fmt::print(stderr, "{}\n", line); }

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(std::string_view line) {
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

bool MemorySink::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

std::string Debug::Printable(std::string_view text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up do not turn negative; a newline comes out as \x0a.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else
      out += fmt::format("\\x{:02x}", c);
  }
  return out;
}
