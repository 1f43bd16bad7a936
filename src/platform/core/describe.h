#pragma once
// Field codecs: how a scene file's JSON value becomes a component's field, and how
// references inside copied object trees are pointed at the copies. Include this
// in the .cpp that defines a type's Describe function. Other modules add codecs by
// specialising FieldCodec for their own value types (sprites, materials).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_registry.h"

namespace pourly {

using json = nlohmann::json;

// A field value that does not fit; the scene reader adds file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a codec may ask of the reader: references are resolved after the whole
// file is built, so they can point forwards.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual void DeferObject(std::string path, std::function<void(GameObject*)> assign) = 0;
  virtual GameObject* Resource(const std::string& name) = 0;
};

template <class M, class = void>
struct FieldCodec;  // no codec for this type: a compile error says which

// Optional names for enum fields: specialise with a list of {name, value}.
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};

namespace detail {
inline float number(const json& j) {
  if (!j.is_number()) throw FieldError("expected a number");
  return j.get<float>();
}
inline void expectArray(const json& j, size_t lo, size_t hi, const char* what) {
  if (!j.is_array() || j.size() < lo || j.size() > hi)
    throw FieldError(std::string("expected ") + what);
  for (auto& e : j)
    if (!e.is_number()) throw FieldError(std::string("expected ") + what);
}
}  // namespace detail

template <>
struct FieldCodec<float> {
  static void read(float& v, const json& j, FieldContext&) { v = detail::number(j); }
};
template <>
struct FieldCodec<double> {
  static void read(double& v, const json& j, FieldContext&) {
    if (!j.is_number()) throw FieldError("expected a number");
    v = j.get<double>();
  }
};
template <>
struct FieldCodec<int> {
  static void read(int& v, const json& j, FieldContext&) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    v = j.get<int>();
  }
};
template <>
struct FieldCodec<bool> {
  static void read(bool& v, const json& j, FieldContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    v = j.get<bool>();
  }
};
template <>
struct FieldCodec<std::string> {
  static void read(std::string& v, const json& j, FieldContext&) {
    if (!j.is_string()) throw FieldError("expected a text");
    v = j.get<std::string>();
  }
};
template <>
struct FieldCodec<Vec2> {
  static void read(Vec2& v, const json& j, FieldContext&) {
    detail::expectArray(j, 2, 2, "[x, y]");
    v = {j[0].get<float>(), j[1].get<float>()};
  }
};
template <>
struct FieldCodec<Vec3> {
  static void read(Vec3& v, const json& j, FieldContext&) {
    detail::expectArray(j, 2, 3, "[x, y] or [x, y, z]");
    v = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
  }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void read(Color& v, const json& j, FieldContext&) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
          s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
      v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return;
    }
    detail::expectArray(j, 3, 4, "a colour [r, g, b, a]");
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
         j.size() > 3 ? j[3].get<float>() : 1.0f};
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(E& v, const json& j, FieldContext&) {
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<int>());
      return;
    }
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        for (auto& [name, value] : EnumNames<E>::names)
          if (j.get<std::string>() == name) {
            v = value;
            return;
          }
        throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
      }
    }
    throw FieldError("expected an integer or a name");
  }
};

// References: "/Root/Child" names an object of the same file; null is empty;
// {"resource": "Name"} names a template. A component reference takes the
// component of that type on the named object.
template <class T>
struct FieldCodec<Ref<T>> {
  static T* pick(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return &go->transform();
    } else {
      return go->GetComponent<T>();
    }
  }
  static void read(Ref<T>& v, const json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
      GameObject* go = ctx.Resource(j["resource"].get<std::string>());
      T* t = pick(go);
      if (!t) throw FieldError("the resource has no such component");
      v = t;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path like \"/Canvas/Slider\"");
    std::string path = j.get<std::string>();
    ctx.DeferObject(path, [&v, path](GameObject* go) {
      T* t = pick(go);
      if (!t) throw FieldError(path + " has no such component");
      v = t;
    });
  }
  static void remap(Ref<T>& v, const RefMap& map) {
    auto it = map.find(v.handle().key());
    if (it != map.end()) v = Ref<T>::FromHandle(it->second);
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void read(std::vector<E>& v, const json& j, FieldContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<E>::read(v[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static void remap(std::vector<E>& v, const RefMap& map) {
    if constexpr (requires(E & e) { FieldCodec<E>::remap(e, map); })
      for (auto& e : v) FieldCodec<E>::remap(e, map);
  }
};

template <class T>
template <class M>
Describer<T>& Describer<T>::field(std::string name, M T::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.read = [member](Component& c, const json& j, FieldContext& ctx) {
    FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
  };
  if constexpr (requires(M & m, const RefMap& map) { FieldCodec<M>::remap(m, map); }) {
    f.remap = [member](Component& c, const RefMap& map) {
      FieldCodec<M>::remap(static_cast<T&>(c).*member, map);
    };
  }
  info_.fields.push_back(std::move(f));
  return *this;
}

}  // namespace pourly
