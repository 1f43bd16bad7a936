/*
 * Forwards each preference call unchanged to the current engine's key-value store. Nothing is
 * cached or checked here, so results and failures are the store's own.
 */
#include "platform/store/player_prefs.h"

#include "platform/core/engine.h"
#include "platform/store/key_value_store.h"

namespace pourly {

// Looked up afresh on each call: a reference kept in a static would go on pointing at the first
// engine's store after another became current.
static KeyValueStore& store() {
  return Engine::current().store();
}

int PlayerPrefs::GetInt(std::string_view key, int d) {
  return store().GetInt(key, d);
}
void PlayerPrefs::SetInt(std::string_view key, int v) {
  store().SetInt(key, v);
}
float PlayerPrefs::GetFloat(std::string_view key, float d) {
  return store().GetFloat(key, d);
}
void PlayerPrefs::SetFloat(std::string_view key, float v) {
  store().SetFloat(key, v);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
  return store().GetString(key, d);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) {
  store().SetString(key, v);
}
bool PlayerPrefs::HasKey(std::string_view key) {
  return store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
  store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  store().DeleteAll();
}

}  // namespace pourly
