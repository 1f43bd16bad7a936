/*
 * Keeps the times of recent frames and turns them into averages and overlay text, and computes
 * percentiles for a set of samples. Add drops the oldest frame past the limit; OverlayLines
 * formats what Average returns.
 */
#include "platform/host/window_frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pourly {

namespace {
constexpr size_t kRecentFrames = 60;

std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}
}  // namespace

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Five samples at 0.5 give 2.5, rounded up to rank 3, so index 2.
  double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(samples.size()));
  // Rank 0 is raised to 1, since subtracting from an unsigned 0 would wrap.
  size_t i = static_cast<size_t>(std::max(rank, 1.0)) - 1;
  return samples[std::min(i, samples.size() - 1)];
}

void FrameStats::Add(const FrameTimes& t) {
  recent_.push_back(t);
  if (recent_.size() > kRecentFrames) recent_.pop_front();
}

FrameTimes FrameStats::Average() const {
  FrameTimes a;
  if (recent_.empty()) return a;
  for (auto& t : recent_) {
    a.updateMs += t.updateMs;
    a.physicsMs += t.physicsMs;
    a.renderMs += t.renderMs;
  }
  double n = static_cast<double>(recent_.size());
  a.updateMs /= n;
  a.physicsMs /= n;
  a.renderMs /= n;
  a.counts = recent_.back().counts;
  return a;
}

std::vector<std::string> FrameStats::OverlayLines() const {
  FrameTimes a = Average();
  // The physics line must stay second: the window host replaces lines[1] when physics is not
  // measured.
  std::vector<std::string> lines = {
      Format("frame %.1f ms (update %.1f, render %.1f)", a.totalMs(), a.updateMs, a.renderMs),
      Format("physics %.1f ms", a.physicsMs)};
  for (const auto& [name, value] : a.counts) lines.push_back(name + Format(" %.0f", value));
  return lines;
}

}  // namespace pourly
