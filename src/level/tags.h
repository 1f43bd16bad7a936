#pragma once
// The tags the level's behaviours tell objects apart by on every contact, interned once.
#include "platform/core/tag.h"

namespace pourly {

inline const Tag kParticleTag{"DynamicParticle"};
inline const Tag kInGlassTag{"InGlassWater"};
inline const Tag kHotTag{"Hot"};

}  // namespace pourly
