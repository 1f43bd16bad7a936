#include "platform/store/key_value_store.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/store_database.h"

namespace pourly {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryOnly = "values are kept in memory only for this run";

std::unique_ptr<KeyValueStore::Database> OpenMemory() {
  StoreFailure ignored;
  return KeyValueStore::Database::Open(":memory:", ignored);
}

// Renames a bad store (and the write-ahead log that belongs to it) to "<file>.corrupt", so the
// player's data is set aside rather than deleted.
bool MoveAside(const fs::path& file, std::string& problem) {
  fs::path aside = file;
  aside += ".corrupt";
  std::error_code ec;
  fs::remove(aside, ec);
  fs::rename(file, aside, ec);
  if (ec) {
    problem = ec.message();
    return false;
  }
  fs::path wal = file, walAside = aside, shm = file;
  wal += "-wal";
  walAside += "-wal";
  shm += "-shm";
  fs::remove(walAside, ec);
  if (fs::exists(wal, ec)) fs::rename(wal, walAside, ec);
  fs::remove(shm, ec);
  return true;
}

std::string Quoted(const fs::path& file) {
  return "\"" + file.string() + "\"";
}

// Opens the file, setting a bad one aside once. Logs exactly one error line when anything
// went wrong; falls back to memory when no file can be used.
std::unique_ptr<KeyValueStore::Database> OpenFile(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::Error("store: cannot create the folder of " + Quoted(file) + " (" + ec.message() + "); " +
               kMemoryOnly);
    return OpenMemory();
  }
  StoreFailure failure;
  if (auto db = KeyValueStore::Database::Open(file.string(), failure)) {
    if (db->readOnly()) Log::Error("store: " + Quoted(file) + " is read-only; " + kMemoryOnly);
    return db;
  }
  bool exists = fs::is_regular_file(file, ec);
  if (!exists || !failure.fileIsBad()) {
    Log::Error("store: cannot open " + Quoted(file) + " (" + failure.message + "); " + kMemoryOnly);
    return OpenMemory();
  }
  std::string head =
      "store: " + Quoted(file) + " is damaged or unreadable (" + failure.message + ")";
  std::string problem;
  if (!MoveAside(file, problem)) {
    Log::Error(head + " and could not be moved aside (" + problem + "); " + kMemoryOnly);
    return OpenMemory();
  }
  StoreFailure again;
  if (auto db = KeyValueStore::Database::Open(file.string(), again)) {
    Log::Error(head + "; moved it to " + Quoted(file.string() + ".corrupt") + " and started empty");
    return db;
  }
  Log::Error(head + "; moved it to " + Quoted(file.string() + ".corrupt") +
             " but cannot create a new one (" + again.message + "); " + kMemoryOnly);
  return OpenMemory();
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path path, std::unique_ptr<Database> db)
    : path_(std::move(path)), db_(std::move(db)) {}

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, OpenFile(file)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, OpenMemory()));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  StoreCell cell;
  if (!db_->Find(key, StoreKind::Int, cell)) return defaultValue;
  return static_cast<int>(cell.integer);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  StoreCell cell;
  if (!db_->Find(key, StoreKind::String, cell)) return std::string(defaultValue);
  return std::move(cell.text);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  StoreCell cell;
  if (!db_->Find(key, StoreKind::Float, cell)) return defaultValue;
  if (cell.null) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(cell.real);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  AfterWrite(db_->WriteInt(key, StoreKind::Int, value), "save", key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  AfterWrite(db_->WriteText(key, value), "save", key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  AfterWrite(db_->WriteReal(key, value), "save", key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  return db_->Has(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  AfterWrite(db_->Delete(key), "delete", key);
}

void KeyValueStore::DeleteAll() {
  AfterWrite(db_->DeleteAll(), "delete", "every key");
}

// A write that fails (full disk, a file made read-only) is logged and the game goes on. A
// file deleted or renamed while open swallows writes silently, so after each write we look
// for that and write the values to a new file at the same place.
void KeyValueStore::AfterWrite(bool ok, std::string_view what, std::string_view key) {
  if (!ok) {
    Log::Error("store: could not " + std::string(what) + " \"" + std::string(key) + "\" in " +
               Quoted(path_) + ": " + db_->lastError());
    return;
  }
  if (detached_ || !db_->onDisk() || !db_->fileMoved()) return;
  std::string head = "store: " + Quoted(path_) + " was removed or moved while open";
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  StoreFailure failure;
  std::unique_ptr<Database> fresh;
  if (!ec && db_->CopyTo(path_.string())) fresh = Database::Open(path_.string(), failure);
  if (!fresh) {
    Log::Error(head + " and cannot be written again; " + kMemoryOnly);
    // Keep the detached connection: it still holds every value for this run.
    detached_ = true;
    return;
  }
  Log::Error(head + "; wrote its values to it again");
  db_ = std::move(fresh);
}

}  // namespace pourly
