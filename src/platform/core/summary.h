#pragma once
// The one JSON line a headless run prints at its end: {"scene":"NAME","frames":N,...}.
// Fields keep the order in which they are added; later modules add their own.
#include <nlohmann/json.hpp>
#include <string>

namespace pourly {

class SummaryLine {
 public:
  void Add(const std::string& key, nlohmann::json value) { fields_[key] = std::move(value); }
  std::string Dump() const { return fields_.dump(); }
  const nlohmann::ordered_json& fields() const { return fields_; }

 private:
  nlohmann::ordered_json fields_ = nlohmann::ordered_json::object();
};

}  // namespace pourly
