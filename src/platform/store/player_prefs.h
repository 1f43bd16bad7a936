/*
 * Static calls that read, write and remove values by key, with no instance to create. Setters and
 * deletes return nothing, so a caller cannot learn from them whether the change was stored.
 */
#pragma once
// The game's view of the running engine's key-value store.
#include <string>
#include <string_view>

namespace pourly {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace pourly
