#pragma once
// The match reports: one JSON object per line appended to a file in the data folder,
// stamped with the engine's frame and game time (never the wall clock, so headless runs
// write the same file every time).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// When an event happened, in the simulation's own terms.
struct AnalyticsStamp {
  std::int64_t frame = 0;
  double gameTime = 0;
};

/// One reported event, as kept in memory and written to the file.
struct AnalyticsEvent {
  static constexpr std::string_view kGameStarted = "game_started";
  static constexpr std::string_view kGameFinished = "game_finished";

  std::string name;
  std::string level;
  bool completed = false;  ///< game_finished only
  double score = 0;        ///< game_finished only
  AnalyticsStamp stamp;

  /// The file line without its newline: {"event":..,"level":..,["completed":..,"score":..,]"frame":..,"time":..}.
  std::string ToJson() const;
};

class AnalyticsClient {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  /// A client that keeps events in memory only.
  AnalyticsClient() = default;
  /// A client appending to `file` (its folder is created when missing).
  explicit AnalyticsClient(std::filesystem::path file);

  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;
  ~AnalyticsClient();

  void GameStarted(std::string_view levelName);
  /// A score that is not a finite number is recorded as 0 with a log line.
  void GameFinished(std::string_view levelName, bool completed, double score);

  /// The engine's frame and game time source; without one every stamp is zero.
  void SetStamp(std::function<AnalyticsStamp()> stamp) { stamp_ = std::move(stamp); }
  /// Mirrors every event to the debug log as "Analytics: <json>".
  void SetDebug(bool on) { debug_ = on; }

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  const std::filesystem::path& path() const { return path_; }
  /// False after an append that failed; the event is still kept in memory.
  bool saved() const { return saved_; }

  /// The client game code reaches through `Analytics`; set by the engine, may be null.
  static AnalyticsClient* current();
  static void SetCurrent(AnalyticsClient* client);

 private:
  void Record(AnalyticsEvent event);
  void Append(const std::string& line);

  std::filesystem::path path_;
  std::function<AnalyticsStamp()> stamp_;
  std::vector<AnalyticsEvent> events_;
  bool debug_ = false;
  bool saved_ = true;
};
