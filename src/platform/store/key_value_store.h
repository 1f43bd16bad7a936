#pragma once
// The persistent key-value store: integers, floats and texts by key, one SQLite file per store.
// Every write is committed at once. A store that cannot be read never stops the game: it is
// moved aside and the game starts with an empty one.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pourly {

class KeyValueStore {
 public:
  // Opens (creating) the file and its parent directories. A corrupt or unreadable file logs one
  // error line naming it, is renamed to "<file>.corrupt" (replacing an older one) and the store
  // starts empty. When no file can be used at all, the store keeps its values in memory.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A key holds one kind of value; reading it as another kind gives the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The file asked for (empty for an in-memory store).
  const std::filesystem::path& path() const { return path_; }

  class Database;

 private:
  KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> db);
  void AfterWrite(bool ok, std::string_view what, std::string_view key);

  std::filesystem::path path_;
  std::unique_ptr<Database> db_;
  bool detached_ = false;  // the file went away and could not be written again
};

// $XDG_DATA_HOME/pourly if XDG_DATA_HOME is set and absolute, else ~/.local/share/pourly.
std::filesystem::path DefaultDataDir();

}  // namespace pourly
