#pragma once
// Frame times of a window run: what the F3 overlay shows (averages over the
// last second) and the median and 99th percentile over a whole measured run.
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace pourly {

struct FrameTimes {
  double updateMs = 0;   // Engine::Frame, physics included
  double physicsMs = 0;  // the fixed steps alone
  double renderMs = 0;   // drawing and handing the frame to SDL
  // What the game counts for the overlay (its hook), latest frame: ("particles", 540).
  std::vector<std::pair<std::string, double>> counts;
  double totalMs() const { return updateMs + renderMs; }
};

// The value below which `fraction` (0..1) of the samples lie, nearest rank.
double Percentile(std::vector<double> samples, double fraction);

class FrameStats {
 public:
  void Add(const FrameTimes& t);
  // Over the last second of frames.
  FrameTimes Average() const;
  // "frame 4.1 ms (update 2.0, render 2.1)", "physics 1.2 ms", "particles 540".
  std::vector<std::string> OverlayLines() const;

 private:
  std::deque<FrameTimes> recent_;
};

}  // namespace pourly
