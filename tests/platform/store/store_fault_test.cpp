// The store on a disk that fails: full, failing to read or write, closed to writing, or
// refusing to open a file. Whatever fails, and wherever, no value the game stored is lost: the
// run reads every one of them, and once the disk takes writes again the file holds them all;
// a run that could not read the file at all overwrites none of its values.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "support/fault_vfs.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

namespace fs = std::filesystem;
using testing::FaultVfs;
using testing::VfsCall;
using testing::VfsFault;

using Values = std::map<std::string, std::string>;

// Progress as the game keeps it: numbers, stars and a name (texts, to compare in one map).
const Values kBefore = {{"mu", "4"}, {"Star1", "3"}, {"Star2", "1"}, {"savedname", "Ann"}};

void Write(KeyValueStore& store, Values& model, const std::string& key, const std::string& value) {
  store.SetString(key, value);
  model[key] = value;
}

// The changes of a run: one replaced, one new, one deleted.
void PlayOn(KeyValueStore& store, Values& model) {
  Write(store, model, "mu", "5");
  Write(store, model, "Star4", "2");
  store.DeleteKey("Star1");
  model.erase("Star1");
}

// A run that could not read the file changed keys without seeing them: once the file opens,
// its values stand for those keys, deleted ones too.
void FileValuesStand(Values& model) {
  for (const auto& [key, value] : kBefore) model[key] = value;
}

Values Read(const KeyValueStore& store) {
  Values seen;
  for (const char* key : {"mu", "Star1", "Star2", "Star3", "Star4", "savedname", "after"})
    if (store.HasKey(key)) seen[key] = store.GetString(key);
  return seen;
}

size_t ErrorLines(const LogCapture& capture) {
  size_t n = 0;
  for (const auto& line : capture.lines()) n += line.level == LogLevel::Error;
  return n;
}

bool AnyCopySetAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt") != std::string::npos) return true;
  return false;
}

enum class When { AtOpen, DuringRun };

struct Case {
  const char* name;
  When when;
  std::optional<VfsFault> fault;
  bool readOnlyFolder = false;
  // What the file holds can be read while the fault lasts (a file that never opens cannot, and
  // one read without its write-ahead log is read as it was before the log).
  bool readable = true;
  // The last run ended without closing the store, its last change still in the write-ahead log.
  bool crashed = false;
};

const Case kCases[] = {
    {"full disk while playing", When::DuringRun, VfsFault{VfsCall::Write, SQLITE_FULL}},
    {"full disk from the second page of a change", When::DuringRun,
     VfsFault{VfsCall::Write, SQLITE_FULL, 1}},
    {"write error while playing", When::DuringRun, VfsFault{VfsCall::Write, SQLITE_IOERR_WRITE}},
    {"one write error, then the disk recovers", When::DuringRun,
     VfsFault{VfsCall::Write, SQLITE_IOERR_WRITE, 0, 1}},
    {"full disk for the shared-memory index at start", When::AtOpen,
     VfsFault{VfsCall::ShmMap, SQLITE_FULL}},
    {"read error at start", When::AtOpen, VfsFault{VfsCall::Read, SQLITE_IOERR_READ, 0, 1}},
    {"file cannot be opened once at start", When::AtOpen,
     VfsFault{VfsCall::Open, SQLITE_CANTOPEN, 0, 1}},
    {"file never opens", When::AtOpen, VfsFault{VfsCall::Open, SQLITE_CANTOPEN}, false, false},
    {"read-only folder at start", When::AtOpen, std::nullopt, true},
    // The folder takes no shared-memory index either (SQLite makes that file on its own, past
    // the VFS's open), so the log is not read until the file can be written.
    {"read-only folder after a run that was killed", When::AtOpen,
     VfsFault{VfsCall::ShmMap, SQLITE_CANTOPEN}, true, false, true},
};

// The files a run killed after its last change leaves: the change is only in the log, which
// the next opening for writing takes in.
void KillAfterTheLastChange(const fs::path& file, const fs::path& image) {
  auto store = KeyValueStore::Open(file);
  store->SetString("mu", kBefore.at("mu"));
  fs::create_directories(image);
  for (const char* part : {"", "-wal"})
    fs::copy_file(file.string() + part, (image / file.filename()).string() + part);
  store.reset();
  for (const char* part : {"", "-wal"})
    fs::copy_file((image / file.filename()).string() + part, file.string() + part,
                  fs::copy_options::overwrite_existing);
}

TEST(StoreFaultTest, NoStoredValueIsLost) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "pourly.db";
    Values model = kBefore;
    {
      auto store = KeyValueStore::Open(file);
      for (const auto& [key, value] : kBefore) store->SetString(key, value);
      if (c.crashed) store->SetString("mu", "3");
    }
    if (c.crashed) KillAfterTheLastChange(file, dir.path() / "image");
    Log::SetEcho(false);
    LogCapture capture;
    {
      FaultVfs vfs;
      std::unique_ptr<KeyValueStore> store;
      if (c.when == When::DuringRun) store = KeyValueStore::Open(file);
      if (c.fault) vfs.Fail(*c.fault);
      vfs.SetReadOnly(c.readOnlyFolder);
      if (c.when == When::AtOpen) store = KeyValueStore::Open(file);
      if (c.readable) {
        EXPECT_EQ(Read(*store), kBefore) << "what the file holds is read";
      }
      PlayOn(*store, model);
      if (c.readable) {
        EXPECT_EQ(Read(*store), model) << "the run sees its own changes";
      }

      EXPECT_GT(vfs.failed(), 0) << "the fault was met";
      vfs.Clear();
      if (!c.readable) FileValuesStand(model);
      Write(*store, model, "after", "1");
      EXPECT_FALSE(store->unwritten()) << "kept changes go out with the next write";
      EXPECT_EQ(Read(*store), model);
    }
    Log::SetEcho(true);
    EXPECT_EQ(ErrorLines(capture), 1u) << "said once";
    EXPECT_FALSE(AnyCopySetAside(dir.path())) << "a sound file stays where it is";
    EXPECT_EQ(Read(*KeyValueStore::Open(file)), model) << "the file holds every value";
  }
}

TEST(StoreFaultTest, ChangesKeptUntilTheEndOfTheRunAreWrittenOnClose) {
  TempDir dir;
  const fs::path file = dir.path() / "pourly.db";
  Values model;
  Log::SetEcho(false);
  LogCapture capture;
  {
    FaultVfs vfs;
    auto store = KeyValueStore::Open(file);
    vfs.Fail(VfsFault{VfsCall::Write, SQLITE_FULL});
    PlayOn(*store, model);
    store->DeleteAll();
    model.clear();
    Write(*store, model, "savedname", "Bo");
    EXPECT_TRUE(store->unwritten());
    vfs.Clear();
    store.reset();
  }
  Log::SetEcho(true);
  ASSERT_EQ(ErrorLines(capture), 1u);
  EXPECT_TRUE(capture.containsPart("cannot save \"mu\"")) << "names the first change kept";
  EXPECT_EQ(Read(*KeyValueStore::Open(file)), model);
}

}  // namespace
}  // namespace pourly
