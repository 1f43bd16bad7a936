#pragma once
// The SQLite side of the key-value store: one connection, one table, statements prepared once.
// Internal to the store; game code uses key_value_store.h.
#include <functional>
#include <memory>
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

// Why a file could not be opened as a store.
struct StoreFailure {
  int code = 0;  // SQLite's result code
  std::string message;
  // The file itself is bad (not a database, damaged, unreadable, another program's database),
  // as opposed to a passing condition such as a lock held by another process or a full disk.
  bool fileIsBad() const;
};

class KeyValueStore::Database {
 public:
  // Opens and checks the file (":memory:" for a store without one). On failure returns null
  // and says why.
  static std::unique_ptr<Database> Open(const std::string& file, StoreFailure& failure);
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

  bool readOnly() const;
  bool onDisk() const;
  // The file was deleted or renamed under the open connection: writes no longer reach disk.
  bool fileMoved() const;
  // Writes a consistent copy of every value to a new file.
  bool CopyTo(const std::string& file);
  std::string lastError() const;

 private:
  struct Statement;
  explicit Database(sqlite3* db);
  bool Prepare(StoreFailure& failure);
  bool Write(std::string_view key, StoreKind kind, const std::function<void(sqlite3_stmt*)>& bind);
  bool Run(Statement& statement);

  sqlite3* db_;
  std::unique_ptr<Statement> find_, has_, write_, delete_, deleteAll_;
};

}  // namespace pourly
