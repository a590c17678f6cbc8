/*
 * Turns each match report into an event, keeps it in memory and appends it to a file as one line
 * of JSON. GameStarted and GameFinished fill the event and pass it to Record, which stamps it
 * before building the line and stores it before Append touches the disk, so a failed write still
 * leaves the event in memory. The current client is a plain pointer that owns nothing; the
 * destructor clears it if it points to the dying client.
 */
#include "platform/analytics/analytics_client.hpp"

#include "platform/log/debug.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {
AnalyticsClient* gCurrent = nullptr;

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// A crash mid-append can leave a partial last line; start ours on a fresh line so it stays parseable.
bool EndsMidLine(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) <= 0) return false;
  if (std::fseek(f, -1, SEEK_END) != 0) return false;
  int last = std::fgetc(f);
  // C requires a seek between reading and writing the same stream, so this must come before the
  // caller's fwrite.
  std::fseek(f, 0, SEEK_END);
  return last != '\n' && last != EOF;
}
}  // namespace

std::string AnalyticsEvent::ToJson() const {
  // The ordered type keeps fields in the order they are assigned; the plain json type would sort
  // them by key.
  nlohmann::ordered_json j;
  j["event"] = name;
  j["level"] = level;
  if (name == kGameFinished) {
    j["completed"] = completed;
    j["score"] = score;
  }
  j["frame"] = stamp.frame;
  j["time"] = stamp.gameTime;
  // Level names come from game code; bytes that are not UTF-8 must not abort the report.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsClient::AnalyticsClient(fs::path file) : path_(std::move(file)) {}

AnalyticsClient::~AnalyticsClient() {
  if (gCurrent == this) gCurrent = nullptr;
}

AnalyticsClient* AnalyticsClient::current() { return gCurrent; }
void AnalyticsClient::SetCurrent(AnalyticsClient* client) { gCurrent = client; }

void AnalyticsClient::GameStarted(std::string_view levelName) {
  AnalyticsEvent e;
  e.name = AnalyticsEvent::kGameStarted;
  e.level = levelName;
  Record(std::move(e));
}

void AnalyticsClient::GameFinished(std::string_view levelName, bool completed, double score) {
  AnalyticsEvent e;
  e.name = AnalyticsEvent::kGameFinished;
  e.level = levelName;
  e.completed = completed;
  // JSON has no NaN or infinity, so such a score leaves the field at its default 0.
  if (std::isfinite(score)) {
    e.score = score;
  } else {
    Debug::Log("Analytics: score {0} of {1} is not a number; recorded as 0", score, e.level);
  }
  Record(std::move(e));
}

void AnalyticsClient::Record(AnalyticsEvent event) {
  if (stamp_) event.stamp = stamp_();
  std::string line = event.ToJson();
  events_.push_back(std::move(event));
  if (debug_) Debug::Log("Analytics: {0}", line);
  Append(line);
}

void AnalyticsClient::Append(const std::string& line) {
  if (path_.empty()) return;
  // Stays false through every early return below and turns true only after a clean close. A client
  // without a path returns before this, so it keeps reading as saved.
  saved_ = false;
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    Debug::LogWarning("Analytics: cannot create folder {0} ({1}); event kept in memory", path_.parent_path().string(),
               ec.message());
    return;
  }
  // This mode creates a missing file, lets EndsMidLine read, and puts each write at the end.
  std::FILE* f = std::fopen(path_.c_str(), "a+b");
  if (!f) {
    Debug::LogWarning("Analytics: cannot open {0} ({1}); event kept in memory", path_.string(), ErrnoText());
    return;
  }
  std::string text = EndsMidLine(f) ? "\n" + line + "\n" : line + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  // Taken before fclose, which may overwrite errno.
  std::string why = ok ? std::string() : ErrnoText();
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = ErrnoText();
  }
  if (!ok) {
    Debug::LogWarning("Analytics: cannot append to {0} ({1}); event kept in memory", path_.string(), why);
    return;
  }
  saved_ = true;
}
