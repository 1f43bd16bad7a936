/*
 * Binds the type names written in scene files to the C++ classes of this folder, one registry
 * entry each. The strings are data that scenes depend on: they must keep their exact spelling,
 * including "Trignometric", even if a class is renamed.
 */
#include "level/level_registration.h"

#include "level/dynamic_particle.h"
#include "level/first_press_guide.h"
#include "level/game_manager.h"
#include "level/glass_fill.h"
#include "level/glass_out.h"
#include "level/level_feedback.h"
#include "level/particle_generator.h"
#include "level/rotate.h"
#include "level/trignometric_movement.h"
#include "level/trignometric_rotation.h"
#include "level/trignometric_scale.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterLevelTypes() {
  TypeRegistry::Register<GlassFill>("GlassFill");
  TypeRegistry::Register<GlassOut>("GlassOut");
  TypeRegistry::Register<GameManager>("GameManager");
  TypeRegistry::Register<ParticleGenerator>("ParticleGenerator");
  TypeRegistry::Register<DynamicParticle>("DynamicParticle");
  TypeRegistry::Register<Rotate>("Rotate");
  TypeRegistry::Register<TrignometricMovement>("TrignometricMovement");
  TypeRegistry::Register<TrignometricRotation>("TrignometricRotation");
  TypeRegistry::Register<TrignometricScale>("TrignometricScale");
  // Has no header of its own; it is declared next to TrignometricMovement in
  // trignometric_movement.h.
  TypeRegistry::Register<TrignometricTanMovement>("TrignometricTanMovement");
  TypeRegistry::Register<LevelFeedback>("LevelFeedback");
  TypeRegistry::Register<FirstPressGuide>("FirstPressGuide");
}

}  // namespace pourly
