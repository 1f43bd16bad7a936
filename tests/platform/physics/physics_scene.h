#pragma once
// Small builders for physics tests: objects with bodies and colliders made in code.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

inline GameObject* MakeObject(const std::string& name, Vec2 pos, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetPosition({pos.x, pos.y, 0});
  return go;
}

inline BoxCollider2D* AddBox(GameObject* go, Vec2 size, Vec2 offset = {}) {
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize(size);
  box->SetOffset(offset);
  return box;
}

inline CircleCollider2D* AddCircle(GameObject* go, float radius) {
  auto* c = go->AddComponent<CircleCollider2D>();
  c->SetRadius(radius);
  return c;
}

inline Rigidbody2D* AddBody(GameObject* go, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetBodyType(type);
  return rb;
}

// Records the contact callbacks its object receives, with where its object was
// at the moment of the call.
class ContactLog : public Behaviour {
 public:
  struct Entry {
    std::string kind;       // "trigger" or "collision"
    std::string other;      // the other collider's object
    std::string otherBody;  // Collision2D.gameObject
    std::string ownCollider;
    Vec3 positionAtCall;
  };
  std::vector<Entry> entries;
  void OnTriggerEnter2D(Collider2D& other) override {
    entries.push_back({"trigger", other.gameObject().name(), "", "", transform().position()});
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    entries.push_back({"collision", c.collider->gameObject().name(), c.gameObject->name(),
                       c.otherCollider->gameObject().name(), transform().position()});
  }
};

}  // namespace pourly::testing
