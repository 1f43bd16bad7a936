/*
 * Records which layers ignore each other as one row of 32 bits per layer, where a cleared bit
 * means the pair is ignored. FromBuild starts with a default matrix and switches off each pair
 * listed under "collision" in the build config; a malformed entry throws.
 */
#include "platform/physics/collision_matrix.h"

#include <stdexcept>

#include "platform/core/build_config.h"

namespace pourly {

void CollisionMatrix::SetIgnore(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Both rows change together, so the order of the layers does not matter: ignoring 2 and 5 clears
  // bit 5 of row 2 and bit 2 of row 5.
  if (ignore) {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  } else {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  }
}

static int layerOf(const nlohmann::json& j, const BuildConfig& build, const std::string& where) {
  if (j.is_number_integer()) {
    int l = j.get<int>();
    if (l >= 0 && l <= 31) return l;
    throw std::runtime_error(where + ": layer numbers run from 0 to 31");
  }
  if (j.is_string()) {
    int l = build.layer(j.get<std::string>());
    if (l >= 0) return l;
    throw std::runtime_error(where + ": \"" + j.get<std::string>() +
                             "\" is not a layer of the build list");
  }
  throw std::runtime_error(where + ": expected a layer name");
}

CollisionMatrix CollisionMatrix::FromBuild(const BuildConfig& build, const std::string& where) {
  CollisionMatrix m;
  if (!build.raw.is_object() || !build.raw.contains("collision")) return m;
  const auto& list = build.raw["collision"];
  const std::string at = where + ": collision";
  if (!list.is_array()) throw std::runtime_error(at + ": expected a list of layer pairs");
  for (size_t i = 0; i < list.size(); ++i) {
    // Gives errors their exact place: a bad second layer in the first pair is reported at
    // "collision[0][1]".
    const std::string entry = at + "[" + std::to_string(i) + "]";
    const auto& pair = list[i];
    if (!pair.is_array() || pair.size() != 2)
      throw std::runtime_error(entry + ": expected a pair of layers [\"A\", \"B\"]");
    m.SetIgnore(layerOf(pair[0], build, entry + "[0]"), layerOf(pair[1], build, entry + "[1]"),
                true);
  }
  return m;
}

}  // namespace pourly
