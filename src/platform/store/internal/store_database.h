#pragma once
// The SQLite side of the key-value store: one connection, one table, statements prepared once.
// Internal to the store; game code uses key_value_store.h.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pourly {

enum class StoreKind { Int = 0, String = 1, Float = 2 };

// One stored value as read back; only the member of its kind is meaningful.
struct StoreCell {
  long long integer = 0;
  double real = 0;
  bool null = false;
  std::string text;
};

// A value to write: only the member of its kind is used.
struct StoreValue {
  StoreKind kind = StoreKind::Int;
  long long integer = 0;
  double real = 0;
  std::string text;
};

// Changes not yet on disk, by key; an empty value is a deleted key.
using StoreChanges = std::map<std::string, std::optional<StoreValue>, std::less<>>;

// Why a file could not be opened as a store.
struct StoreFailure {
  int code = 0;  // SQLite's result code
  std::string message;
  // SQLite itself calls the file damaged or not a database. Anything else (a full disk, a
  // read-only folder, a lock, another program's tables) leaves the file as it is.
  bool fileIsBad() const;
};

// How a store file is opened. ReadOnly and Immutable are for a file that cannot be written
// now: Immutable also reads a file whose folder is closed to the lock files SQLite needs.
enum class StoreAccess { ReadWrite, ReadOnly, Immutable };

// Opens any SQLite file read-only and runs SQLite's quick check on it; false says why.
bool FileIsSound(const std::string& file, StoreFailure& failure);

class KeyValueStore::Database {
 public:
  // Opens and checks the file (":memory:" for a store without one). On failure returns null
  // and says why.
  static std::unique_ptr<Database> Open(const std::string& file, StoreFailure& failure,
                                        StoreAccess access = StoreAccess::ReadWrite);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // False when the key is missing or holds another kind.
  bool Find(std::string_view key, StoreKind kind, StoreCell& out);
  bool Has(std::string_view key);
  bool WriteInt(std::string_view key, StoreKind kind, long long value);
  bool WriteReal(std::string_view key, double value);
  bool WriteText(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);
  bool DeleteAll();
  // Every change in one transaction (after deleting every key, when `deleteAll`): all of them
  // land or none.
  bool Apply(bool deleteAll, const StoreChanges& changes);

  bool readOnly() const;
  bool onDisk() const;
  // The file was deleted or renamed under the open connection: writes no longer reach disk.
  bool fileMoved() const;
  // Writes a consistent copy of every value to a new file.
  bool CopyTo(const std::string& file);
  // Why the last Apply failed.
  const std::string& lastError() const;

 private:
  struct Statement;
  explicit Database(sqlite3* db);
  bool Prepare(StoreFailure& failure);
  bool Write(std::string_view key, StoreKind kind, const std::function<void(sqlite3_stmt*)>& bind);
  bool Run(Statement& statement);
  bool Put(std::string_view key, const StoreValue& value);

  sqlite3* db_;
  std::string lastError_;
  std::unique_ptr<Statement> find_, has_, write_, delete_, deleteAll_;
};

}  // namespace pourly
