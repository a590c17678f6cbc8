#pragma once
// What the per-frame benchmarks share: this thread's CPU time and percentiles of samples.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace FrameTiming {
// This thread's CPU time: unlike the wall clock it leaves out the moments another process
// held the core, which on a shared machine otherwise fill the high percentiles.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Nearest-rank percentile of sorted samples, p in [0, 100].
inline double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
  const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}
}  // namespace FrameTiming
