/*
 * Gives particles that GlassFill tagged and slowed to a gravity scale of 0.3 their full scale
 * back, and leaves the tag on.
 */
#include "level/glass_out.h"

#include "level/tags.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {

void GlassOut::OnTriggerEnter2D(Collider2D& other) {
  GameObject& particle = other.gameObject();
  if (!particle.CompareTag(kInGlassTag)) return;
  Rigidbody2D* body = other.attachedRigidbody();
  if (!body) body = particle.GetComponent<Rigidbody2D>();
  if (body) body->SetGravityScale(1);
}

}  // namespace pourly
