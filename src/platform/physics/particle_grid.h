#pragma once
// A uniform grid over a set of points, rebuilt from scratch whenever asked: one counting sort
// into cells, so that the points of a cell lie next to each other and a neighbour search reads
// memory in order. Points beyond the grid's bounds (a drop far away) go to its border cells,
// where the exact distance test still holds; they are only slower to find.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pourly {

class ParticleGrid {
 public:
  // Sorts the points (x[i], y[i]) of `count` into cells of at least `cell` units, at most
  // kMaxCells a side.
  void Build(const float* x, const float* y, int count, float cell);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int CellX(float x) const;
  int CellY(float y) const;
  // The points of cell (cx, cy) are order()[start(c) .. start(c + 1)), c = cy * columns + cx.
  int start(int c) const { return start_[static_cast<size_t>(c)]; }
  const std::vector<int>& order() const { return order_; }
  // Where point i of the input went in order(), and the cell of what lies at order()[s].
  int slot(int i) const { return slot_[static_cast<size_t>(i)]; }
  int cellAt(int s) const { return sortedCell_[static_cast<size_t>(s)]; }

  static constexpr int kMaxCells = 1024;

 private:
  float minX_ = 0, minY_ = 0, inverse_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> start_, order_, slot_, cellOf_, sortedCell_;
};

}  // namespace pourly
