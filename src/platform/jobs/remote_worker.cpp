/*
 * Wraps the host's DoSend and DoTake with counting. Id 0 counts as unsent; each Take counts as
 * exactly one of missing, waited or ready, the sums `outstanding()` subtracts from `sent`.
 */
#include "platform/jobs/remote_worker.hpp"

std::uint64_t RemoteWorker::Send(std::string_view request) {
  const std::uint64_t id = DoSend(request);
  if (id != 0)
    ++stats_.sent;
  else
    ++stats_.unsent;
  return id;
}

std::optional<std::string> RemoteWorker::Take(std::uint64_t id) {
  double waited = 0;
  std::optional<std::string> answer = DoTake(id, waited);
  if (!answer) {
    ++stats_.missing;
  } else if (waited > 0) {
    ++stats_.waited;
    stats_.totalWaitSeconds += waited;
    if (waited > stats_.maxWaitSeconds) stats_.maxWaitSeconds = waited;
  } else {
    ++stats_.ready;
  }
  return answer;
}
