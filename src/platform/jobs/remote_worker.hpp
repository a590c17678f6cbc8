#pragma once
// A worker outside this program, for builds without threads (a Web Worker, a Node worker
// thread running a module of its own): it takes requests as bytes and answers them in the
// order sent. It shares no memory with the game, so what it is sent is already a copy; where
// it runs and how fast cannot change a match, as the caller works out here, to the same
// bytes, any answer that is not there when it is needed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class RemoteWorker {
 public:
  /// How the answers came: taken ready, waited for, or not had (worked out here instead).
  struct Stats {
    std::uint64_t sent = 0;
    std::uint64_t ready = 0;
    std::uint64_t waited = 0;
    std::uint64_t missing = 0;
    std::uint64_t unsent = 0;  // worked out here without asking: the worker refused it, or it chains on one that was
    double totalWaitSeconds = 0;
    double maxWaitSeconds = 0;
  };

  virtual ~RemoteWorker() = default;

  /// Queues `request` and returns its id (never 0), or 0 when the worker cannot take it.
  std::uint64_t Send(std::string_view request);
  /// Counts a request the caller works out itself without sending it.
  void CountUnsent() { ++stats_.unsent; }
  /// The answer to `id`, waited for where the host can block; nothing when it is not there
  /// and cannot be waited for, or the worker failed. Each answer is taken once.
  std::optional<std::string> Take(std::uint64_t id);

  const Stats& stats() const { return stats_; }
  /// Requests sent whose answers have not been taken yet.
  std::uint64_t outstanding() const { return stats_.sent - stats_.ready - stats_.waited - stats_.missing; }

 protected:
  virtual std::uint64_t DoSend(std::string_view request) = 0;
  /// Sets `waitedSeconds` to how long it blocked (0 when the answer was there).
  virtual std::optional<std::string> DoTake(std::uint64_t id, double& waitedSeconds) = 0;

 private:
  Stats stats_;
};
