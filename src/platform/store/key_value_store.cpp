#include "platform/store/key_value_store.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/internal/store_database.h"

namespace pourly {
namespace fs = std::filesystem;

// Changes not on disk yet, each replacing the file's value of its key; with deleteAll the
// file's keys count as gone.
struct KeyValueStore::Unwritten {
  StoreChanges changes;
  bool deleteAll = false;
  bool empty() const { return !deleteAll && changes.empty(); }
};

// A connection to read from, and whether the file still has to be opened for writing.
struct KeyValueStore::Opened {
  std::unique_ptr<Database> db;
  bool waiting = false;
  bool told = false;   // the one error line already said that changes are kept in memory
  bool blind = false;  // the file may hold values this run could not read
};

namespace {

using Database = KeyValueStore::Database;
using Opened = KeyValueStore::Opened;

constexpr const char* kKept = "changes are kept in memory and written when it can";

std::unique_ptr<Database> OpenMemory() {
  StoreFailure ignored;
  return Database::Open(":memory:", ignored);
}

std::string Quoted(const fs::path& file) {
  return "\"" + file.string() + "\"";
}

// Read as a file nothing else may change, the store does not see its write-ahead log: what a
// run killed before closing the store left there is read only once the file can be written.
bool HasLog(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file.string() + "-wal", ec);
  return !ec && size > 0;
}

// A file that cannot be written now is still read, read-only, or failing that as a file
// nothing else may change (which needs no lock files in its folder).
Opened ReadWhatItHas(const fs::path& file, const std::string& why) {
  StoreFailure ignored;
  for (StoreAccess access : {StoreAccess::ReadOnly, StoreAccess::Immutable}) {
    if (auto db = Database::Open(file.string(), ignored, access)) {
      Log::Error("store: cannot write " + Quoted(file) + " (" + why + "); reading what it holds; " +
                 kKept);
      return {std::move(db), true, true, access == StoreAccess::Immutable && HasLog(file)};
    }
  }
  Log::Error("store: cannot open " + Quoted(file) + " (" + why + "); " + kKept);
  return {OpenMemory(), true, true, true};
}

Opened SetAsideAndStartEmpty(const fs::path& file, const StoreFailure& failure) {
  const std::string head = "store: " + Quoted(file) + " is damaged (" + failure.message + ")";
  fs::path aside;
  try {
    aside = SetAside(file);
  } catch (const fs::filesystem_error& e) {
    Log::Error(head + " and could not be moved aside (" + e.code().message() + "); " + kKept);
    return {OpenMemory(), true, true};
  }
  StoreFailure again;
  if (auto db = Database::Open(file.string(), again)) {
    Log::Error(head + "; moved it to " + Quoted(aside) + " and started empty");
    return {std::move(db), false, false};
  }
  Log::Error(head + "; moved it to " + Quoted(aside) + " but cannot create a new one (" +
             again.message + "); " + kKept);
  return {OpenMemory(), true, true};
}

Opened OpenFile(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return ReadWhatItHas(file, "cannot create its folder: " + ec.message());
  StoreFailure failure;
  if (auto db = Database::Open(file.string(), failure)) {
    if (!db->readOnly()) return {std::move(db), false, false};
    Log::Error("store: " + Quoted(file) + " is read-only; reading what it holds; " + kKept);
    return {std::move(db), true, true};
  }
  if (failure.fileIsBad() && fs::is_regular_file(file, ec))
    return SetAsideAndStartEmpty(file, failure);
  return ReadWhatItHas(file, failure.message);
}

StoreValue Integer(long long value) {
  return {StoreKind::Int, value, 0, {}};
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path path, Opened opened)
    : path_(std::move(path)),
      db_(std::move(opened.db)),
      unwritten_(std::make_unique<Unwritten>()),
      waiting_(opened.waiting),
      toldKept_(opened.told),
      blind_(opened.blind) {}

KeyValueStore::~KeyValueStore() {
  Flush("the changes kept in memory");
  if (unwritten())
    Log::Error("store: the changes kept in memory could not be written to " + Quoted(path_) +
               " before the end of the run");
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, OpenFile(file)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, Opened{OpenMemory()}));
}

bool KeyValueStore::unwritten() const {
  return !unwritten_->empty();
}

namespace {

// What a key holds for this run: a change not written yet wins over the file.
template <typename Found>
bool Lookup(const StoreChanges& changes, bool deleteAll, std::string_view key, StoreKind kind,
            StoreCell& out, const Found& inFile) {
  if (auto it = changes.find(key); it != changes.end()) {
    if (!it->second || it->second->kind != kind) return false;
    out.integer = it->second->integer;
    out.real = it->second->real;
    out.text = it->second->text;
    return true;
  }
  return !deleteAll && inFile();
}

}  // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  StoreCell cell;
  auto inFile = [&] { return db_->Find(key, StoreKind::Int, cell); };
  if (!Lookup(unwritten_->changes, unwritten_->deleteAll, key, StoreKind::Int, cell, inFile))
    return defaultValue;
  return static_cast<int>(cell.integer);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  StoreCell cell;
  auto inFile = [&] { return db_->Find(key, StoreKind::String, cell); };
  if (!Lookup(unwritten_->changes, unwritten_->deleteAll, key, StoreKind::String, cell, inFile))
    return std::string(defaultValue);
  return std::move(cell.text);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  StoreCell cell;
  auto inFile = [&] { return db_->Find(key, StoreKind::Float, cell); };
  if (!Lookup(unwritten_->changes, unwritten_->deleteAll, key, StoreKind::Float, cell, inFile))
    return defaultValue;
  if (cell.null) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(cell.real);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (auto it = unwritten_->changes.find(key); it != unwritten_->changes.end())
    return it->second.has_value();
  return !unwritten_->deleteAll && db_->Has(key);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  const StoreValue v = Integer(value);
  Change(key, &v);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  const StoreValue v{StoreKind::String, 0, 0, std::string(value)};
  Change(key, &v);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  const StoreValue v{StoreKind::Float, 0, value, {}};
  Change(key, &v);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Change(key, nullptr);
}

void KeyValueStore::DeleteAll() {
  unwritten_->changes.clear();
  unwritten_->deleteAll = true;
  Flush("every key");
}

void KeyValueStore::Change(std::string_view key, const StoreValue* value) {
  auto& slot = unwritten_->changes[std::string(key)];
  if (value) {
    slot = *value;
  } else {
    slot.reset();
  }
  Flush(key);
}

// Every change goes through here, so one that failed goes to disk with the next that can.
void KeyValueStore::Flush(std::string_view what) {
  if (!unwritten()) return;
  std::string why;
  if (waiting_ && !Reopen(why)) return Kept(what, why);
  if (!db_->Apply(unwritten_->deleteAll, unwritten_->changes)) return Kept(what, db_->lastError());
  *unwritten_ = {};
  if (toldKept_) Log::Info("store: wrote the changes kept in memory to " + Quoted(path_));
  toldKept_ = false;
  WriteAgainIfMoved();
}

// The file the store reads could not be written: it is opened again, for writing, as it
// is now; the changes kept in memory then go on top of what it holds.
bool KeyValueStore::Reopen(std::string& why) {
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    why = "cannot create its folder: " + ec.message();
    return false;
  }
  StoreFailure failure;
  auto db = Database::Open(path_.string(), failure);
  if (!db || db->readOnly()) {
    why = db ? "the file is read-only" : failure.message;
    return false;
  }
  db_ = std::move(db);
  waiting_ = false;
  if (blind_) KeepWhatTheFileHeld();
  return true;
}

// The run began on defaults, so what it changed was not weighed against the file: progress made
// again from the start must not overwrite the further progress the file holds. The file's value
// stands for every key it has; the run's values go only where the file has none.
void KeyValueStore::KeepWhatTheFileHeld() {
  blind_ = false;
  size_t kept = unwritten_->deleteAll ? 1 : 0;
  unwritten_->deleteAll = false;
  for (auto it = unwritten_->changes.begin(); it != unwritten_->changes.end();) {
    if (db_->Has(it->first)) {
      it = unwritten_->changes.erase(it);
      ++kept;
    } else {
      ++it;
    }
  }
  if (kept > 0)
    Log::Info("store: " + Quoted(path_) +
              " can be read again; its values stand over the changes made without it");
}

void KeyValueStore::Kept(std::string_view what, const std::string& why) {
  if (toldKept_) return;
  toldKept_ = true;
  Log::Error("store: cannot save \"" + std::string(what) + "\" in " + Quoted(path_) + " (" + why +
             "); " + kKept);
}

// A file deleted or renamed while open swallows writes silently, so after each write we look
// for that and write the values to a new file at the same place.
void KeyValueStore::WriteAgainIfMoved() {
  if (detached_ || !db_->onDisk() || !db_->fileMoved()) return;
  std::string head = "store: " + Quoted(path_) + " was removed or moved while open";
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  StoreFailure failure;
  std::unique_ptr<Database> fresh;
  if (!ec && db_->CopyTo(path_.string())) fresh = Database::Open(path_.string(), failure);
  if (!fresh) {
    Log::Error(head + " and cannot be written again; values are kept in memory only for this run");
    // Keep the detached connection: it still holds every value for this run.
    detached_ = true;
    return;
  }
  Log::Error(head + "; wrote its values to it again");
  db_ = std::move(fresh);
}

}  // namespace pourly
