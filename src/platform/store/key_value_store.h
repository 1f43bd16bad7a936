#pragma once
// The persistent key-value store: integers, floats and texts by key, one SQLite file per store.
// Every write is committed at once. Nothing stops the game: a file SQLite calls damaged is set
// aside and the game starts with an empty one; a file that cannot be written now (a full disk,
// a read-only folder) is still read, and changes wait in memory until it can be written.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pourly {

struct StoreValue;

class KeyValueStore {
 public:
  // Opens (creating) the file and its parent directories. A file SQLite calls damaged or not a
  // database logs one error line naming it and where it went (SetAside, damaged_file.h), and
  // the store starts empty. A file that cannot be opened for writing is read as it is, with one
  // error line; its changes are kept in memory and written at the next write that can be. A
  // file that cannot even be read leaves the store on defaults, and one read without the
  // write-ahead log a killed run left shows older values; once such a file opens, the values it
  // holds stand over the run's changes to them, and the run's other changes are written.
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
  // Changes that wait in memory for the file to take them.
  bool unwritten() const;

  class Database;
  struct Opened;

 private:
  KeyValueStore(std::filesystem::path path, Opened opened);
  struct Unwritten;
  // Null deletes the key.
  void Change(std::string_view key, const StoreValue* value);
  // `what` names the change in the log line, should it fail.
  void Flush(std::string_view what);
  bool Reopen(std::string& why);
  void KeepWhatTheFileHeld();
  void Kept(std::string_view what, const std::string& why);
  void WriteAgainIfMoved();

  std::filesystem::path path_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Unwritten> unwritten_;
  bool waiting_ = false;   // db_ cannot be written: open the file again before writing
  bool toldKept_ = false;  // the log said changes are kept in memory
  bool detached_ = false;  // the file went away and could not be written again
  bool blind_ = false;     // the file could not be read: the run's changes began on defaults
};

// The data folder of the program `name`: $XDG_DATA_HOME/name if XDG_DATA_HOME is set and
// absolute, else ~/.local/share/name.
std::filesystem::path DefaultDataDir(const std::string& name);

}  // namespace pourly
