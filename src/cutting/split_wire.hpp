#pragma once
// A floor split as bytes, for a worker that shares no memory with the game (a Web Worker, a
// Node worker thread): the request it reads, the measurement it answers with, and the
// worker's side that runs requests in order. Every number travels bit for bit, so an answer
// decodes to exactly what the split would have given here.
#include "cutting/measure_cut.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Cutting {
/// One split to run. A cut posted while another is in flight starts from the floor that
/// one's job leaves, which only the worker has yet: `startsFrom` names that job.
struct SplitRequest {
  std::uint64_t startsFrom = 0;  // 0: from `floor`
  FloorCopy floor;
  Mesh cutter;
  Placement cutterAt;
  std::vector<Vec3> loop;
};

std::string EncodeSplitRequest(const SplitRequest& r);
/// Nothing when the bytes are not a whole request.
std::optional<SplitRequest> DecodeSplitRequest(std::string_view bytes);
std::string EncodeMeasure(const Measure& m);
/// Nothing when the bytes are not a whole measurement.
std::optional<Measure> DecodeMeasure(std::string_view bytes);

/// The worker's side: runs the requests it is sent, in order, and keeps the floors the
/// latest jobs left for the requests that start from them.
class SplitRunner {
 public:
  /// Floors kept for chained requests; far more cuts than are ever in flight at once.
  static constexpr std::size_t kKept = 16;
  /// The encoded measurement for request `id`; empty when the request cannot be read or
  /// starts from a job this runner does not know.
  std::string Run(std::uint64_t id, std::string_view request);

 private:
  std::deque<std::pair<std::uint64_t, FloorCopy>> left_;  // newest last
};
}  // namespace Cutting
