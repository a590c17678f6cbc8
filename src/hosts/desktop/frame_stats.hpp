#pragma once
// Timing samples in milliseconds and their median and 99th percentile, for --stats.
#include <string>
#include <vector>

class FrameStats {
 public:
  explicit FrameStats(std::string name) : name_(std::move(name)) { samples_.reserve(1 << 14); }

  void Add(double milliseconds);
  int count() const { return static_cast<int>(samples_.size()); }
  /// Nearest-rank percentile, p in [0, 100]; 0 with no samples.
  double Percentile(double p) const;
  double Median() const { return Percentile(50); }
  /// "render: median 1.23 ms, p99 4.56 ms over 600 frames"
  std::string Summary() const;

 private:
  std::string name_;
  std::vector<double> samples_;
};
