#pragma once
// Scene objects written in code, in the scene files' own format (assets/README.md), so a scene
// made here loads through the same reader as the game's levels:
//   kit::Object("Glass").At({0, -3}).Tagged("GlassParent").With(kit::Body()).With(kit::Box({1.5f,
//   1}))
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace pourly::kit {

using Json = nlohmann::json;

class Object {
 public:
  explicit Object(std::string name);

  Object& At(Vec2 position);
  Object& At(Vec2 position, float z);
  Object& Turned(float degrees);
  Object& Scaled(float factor);
  Object& Tagged(std::string tag);
  Object& OnLayer(std::string layer);
  Object& Inactive();
  Object& With(Json component);
  Object& Child(const Object& child);

  const Json& json() const { return j_; }

 private:
  Json j_;
};

// A component of `type` with the given fields.
Json Component(const std::string& type, Json fields = Json::object());
// The physics pieces most scenes need; `fields` adds or overrides.
Json Body(Json fields = Json::object());
Json Box(Vec2 size, Json fields = Json::object());
Json Circle(float radius, Json fields = Json::object());

// The objects as a scene document, as a scene file holds them.
Json Scene(const std::vector<Object>& objects);
// Builds the objects into the engine's current scene; returns the roots.
std::vector<GameObject*> Load(Engine& engine, const std::vector<Object>& objects,
                              const std::string& label = "kit scene");

}  // namespace pourly::kit
