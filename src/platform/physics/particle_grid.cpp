#include "platform/physics/particle_grid.h"

#include <algorithm>
#include <cmath>

namespace pourly {

int ParticleGrid::CellX(float x) const {
  const float c = (x - minX_) * inverse_;
  return c <= 0 ? 0 : std::min(static_cast<int>(c), columns_ - 1);
}

int ParticleGrid::CellY(float y) const {
  const float c = (y - minY_) * inverse_;
  return c <= 0 ? 0 : std::min(static_cast<int>(c), rows_ - 1);
}

void ParticleGrid::Build(const float* x, const float* y, int count, float cell) {
  float loX = 0, loY = 0, hiX = 0, hiY = 0;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || x[i] < loX) loX = x[i];
    if (i == 0 || y[i] < loY) loY = y[i];
    if (i == 0 || x[i] > hiX) hiX = x[i];
    if (i == 0 || y[i] > hiY) hiY = y[i];
  }
  // At most kMaxCells a side, around the middle of the points: a few drops far away (fallen
  // out of the world) go to the border cells, where they cost more but do not spread the grid.
  // Not a number compares false everywhere above; such a point lands in a border cell too.
  double sumX = 0, sumY = 0;
  for (int i = 0; i < count; ++i) sumX += x[i], sumY += y[i];
  const float half = cell * kMaxCells / 2;
  if (count > 0 && hiX - loX > 2 * half) {
    const float mid = static_cast<float>(sumX / count);
    loX = std::max(loX, mid - half);
    hiX = std::min(hiX, mid + half);
  }
  if (count > 0 && hiY - loY > 2 * half) {
    const float mid = static_cast<float>(sumY / count);
    loY = std::max(loY, mid - half);
    hiY = std::min(hiY, mid + half);
  }
  if (!std::isfinite(loX + loY + hiX + hiY)) loX = loY = hiX = hiY = 0;
  minX_ = loX;
  minY_ = loY;
  inverse_ = 1 / cell;
  columns_ = std::clamp(static_cast<int>((hiX - loX) * inverse_) + 1, 1, kMaxCells);
  rows_ = std::clamp(static_cast<int>((hiY - loY) * inverse_) + 1, 1, kMaxCells);
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  start_.assign(cells + 1, 0);
  cellOf_.resize(static_cast<size_t>(count));
  order_.resize(static_cast<size_t>(count));
  slot_.resize(static_cast<size_t>(count));
  sortedCell_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int c = CellY(y[i]) * columns_ + CellX(x[i]);
    cellOf_[static_cast<size_t>(i)] = c;
    ++start_[static_cast<size_t>(c) + 1];
  }
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  // Each cell fills from its start; the starts are put back after.
  for (int i = 0; i < count; ++i) {
    const int s = start_[static_cast<size_t>(cellOf_[static_cast<size_t>(i)])]++;
    order_[static_cast<size_t>(s)] = i;
    sortedCell_[static_cast<size_t>(s)] = cellOf_[static_cast<size_t>(i)];
    slot_[static_cast<size_t>(i)] = s;
  }
  for (size_t c = cells; c > 0; --c) start_[c] = start_[c - 1];
  start_[0] = 0;
}

}  // namespace pourly
