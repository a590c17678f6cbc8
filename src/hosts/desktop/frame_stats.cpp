/*
 * Keeps finite frame times in arrival order and sorts a copy for each percentile asked for.
 */
#include "hosts/desktop/frame_stats.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

void FrameStats::Add(double milliseconds) {
  // A NaN would break the ordering that std::sort relies on.
  if (std::isfinite(milliseconds)) samples_.push_back(milliseconds);
}

double FrameStats::Percentile(double p) const {
  if (samples_.empty()) return 0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: the median of 5 samples is ceil(2.5) = 3, so index 2. A p of 0 gives rank
  // 0, which the next line maps to the first sample.
  double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
  std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

std::string FrameStats::Summary() const {
  return fmt::format("{}: median {:.2f} ms, p99 {:.2f} ms over {} frames", name_, Median(), Percentile(99),
                     samples_.size());
}
