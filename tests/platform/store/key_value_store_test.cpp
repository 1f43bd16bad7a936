#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <optional>
#include <random>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"

namespace pourly {
namespace {

namespace fs = std::filesystem;

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pourly-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "nested" / "store.db";
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    fs::remove_all(dir_);
  }

  std::vector<std::string> Errors(const LogCapture& capture) const {
    std::vector<std::string> errors;
    for (auto& line : capture.lines()) {
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }

  void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(StoreFileTest, ValuesSurviveReopenAndKeepTheirKind) {
  {
    auto store = KeyValueStore::Open(file_);
    store->SetInt("mu", 7);
    store->SetInt("negative", -2147483647 - 1);
    store->SetString("savedname", std::string("Zo\xc3\xab\0x", 6));
    store->SetFloat("volume", 0.35f);
    store->SetString("empty", "");
    store->SetInt("replaced", 1);
    store->SetString("replaced", "now text");
  }
  auto store = KeyValueStore::Open(file_);
  EXPECT_EQ(store->path(), file_);
  EXPECT_EQ(store->GetInt("mu"), 7);
  EXPECT_EQ(store->GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(store->GetString("savedname"), std::string("Zo\xc3\xab\0x", 6));
  EXPECT_EQ(store->GetFloat("volume"), 0.35f);
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
  // A key holds the kind of its last write; other kinds read as their default.
  EXPECT_EQ(store->GetString("replaced"), "now text");
  EXPECT_EQ(store->GetInt("replaced", 5), 5);
  EXPECT_EQ(store->GetString("mu", "none"), "none");
  EXPECT_EQ(store->GetFloat("mu", 1.5f), 1.5f);
  EXPECT_EQ(store->GetInt("volume", 9), 9);
  EXPECT_EQ(store->GetInt("savedname", 3), 3);
}

TEST(StoreTest, MissingKeysReadAsTheirDefaults) {
  auto store = KeyValueStore::OpenInMemory();
  EXPECT_TRUE(store->path().empty());
  EXPECT_EQ(store->GetInt("mu", 1), 1);
  EXPECT_EQ(store->GetInt("Star1"), 0);
  EXPECT_EQ(store->GetString("savedname"), "");
  EXPECT_EQ(store->GetString("savedname", "player"), "player");
  EXPECT_EQ(store->GetFloat("volume", 0.5f), 0.5f);
  EXPECT_FALSE(store->HasKey("mu"));
}

TEST(StoreTest, NanAndInfinityRoundTrip) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetFloat("nan", std::nanf(""));
  store->SetFloat("inf", -INFINITY);
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1)));
  EXPECT_EQ(store->GetFloat("inf"), -INFINITY);
}

TEST(StoreTest, KeysAreDataNotSql) {
  auto store = KeyValueStore::OpenInMemory();
  const std::string key = "x'); DELETE FROM entries; --";
  store->SetInt("kept", 1);
  store->SetInt(key, 2);
  EXPECT_EQ(store->GetInt(key), 2);
  EXPECT_EQ(store->GetInt("kept"), 1);
}

TEST_F(StoreFileTest, DeleteKeyAndDeleteAllAreSaved) {
  {
    auto store = KeyValueStore::Open(file_);
    for (auto key : {"mu", "1", "2", "Star1", "savedname"}) store->SetInt(key, 1);
    store->DeleteKey("1");
    EXPECT_FALSE(store->HasKey("1"));
    EXPECT_TRUE(store->HasKey("2"));
    store->DeleteKey("never written");
  }
  {
    auto store = KeyValueStore::Open(file_);
    EXPECT_FALSE(store->HasKey("1"));
    EXPECT_TRUE(store->HasKey("Star1"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("mu"));
    store->SetInt("after", 4);
  }
  auto store = KeyValueStore::Open(file_);
  EXPECT_FALSE(store->HasKey("savedname"));
  EXPECT_EQ(store->GetInt("mu", 1), 1);
  EXPECT_EQ(store->GetInt("after"), 4);
}

// A real store cut short, as after a crash on a full disk.
std::string TruncatedStore(const fs::path& scratch) {
  {
    auto store = KeyValueStore::Open(scratch);
    for (int i = 0; i < 2000; ++i)
      store->SetString("key" + std::to_string(i), std::string(40, 'v'));
  }
  std::ifstream in(scratch, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, bytes.size() / 2);
}

std::string RandomBytes() {
  std::mt19937 random(42);
  std::string bytes(8192, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// The copy a log line says the file was moved to.
fs::path MovedTo(const std::string& line) {
  const std::string marker = "moved it to \"";
  const size_t at = line.find(marker);
  if (at == std::string::npos) return {};
  const size_t start = at + marker.size();
  return line.substr(start, line.find('"', start) - start);
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(StoreFileTest, BadFileIsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", RandomBytes()},
      {"truncated store", TruncatedStore(dir_ / "scratch.db")},
      {"text file", "mu=3\nsavedname=ann\n"},
  };
  // A copy left by an older version stays too.
  const fs::path older = file_.string() + ".corrupt";
  WriteBytes(older, "an older corrupt file");
  std::vector<fs::path> copies;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(file_, c.bytes);
    LogCapture capture;
    auto store = KeyValueStore::Open(file_);
    auto errors = Errors(capture);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
    const fs::path aside = MovedTo(errors[0]);
    EXPECT_NE(aside.string().find(".corrupt-"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    copies.push_back(aside);
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("mu", 2);
    store.reset();
    capture.clear();
    EXPECT_EQ(KeyValueStore::Open(file_)->GetInt("mu"), 2);
    EXPECT_TRUE(Errors(capture).empty());
  }
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(ReadBytes(copies[i]), cases[i].bytes);
  EXPECT_EQ(ReadBytes(older), "an older corrupt file");
}

TEST_F(StoreFileTest, SetAsideKeepsTheFirstCopyAndTheNewestOnes) {
  const int runs = static_cast<int>(kKeptDamagedCopies) + 3;
  fs::path newest;
  for (int run = 1; run <= runs; ++run) {
    WriteBytes(file_, "damaged " + std::to_string(run));
    LogCapture capture;
    KeyValueStore::Open(file_);
    newest = MovedTo(Errors(capture).at(0));
  }
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(file_.parent_path()))
    if (entry.path().string().find(".corrupt") != std::string::npos)
      kept.push_back(ReadBytes(entry.path()));
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> expected = {"damaged 1"};
  for (int run = runs - static_cast<int>(kKeptDamagedCopies) + 2; run <= runs; ++run)
    expected.push_back("damaged " + std::to_string(run));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(ReadBytes(newest), "damaged " + std::to_string(runs)) << "the log names the copy";
}

TEST_F(StoreFileTest, ADatabaseOfAnotherProgramIsLeftAlone) {
  fs::create_directories(file_.parent_path());
  // A file of the same name whose "entries" table the store's statements do not fit.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE entries(a, b)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  const std::string bytes = ReadBytes(file_);
  LogCapture capture;
  auto store = KeyValueStore::Open(file_);
  EXPECT_EQ(Errors(capture).size(), 1u);
  store->SetInt("mu", 3);
  EXPECT_EQ(store->GetInt("mu"), 3);
  store.reset();
  EXPECT_TRUE(ReadBytes(file_) == bytes) << "the file is as it was";
}

TEST_F(StoreFileTest, FolderThatCannotBeCreatedGivesAWorkingStoreInMemory) {
  // A plain file where the folder should be stops even root from creating it.
  WriteBytes(dir_ / "nested", "not a folder");
  LogCapture capture;
  auto store = KeyValueStore::Open(file_);
  auto errors = Errors(capture);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_EQ(store->path(), file_);
  store->SetInt("mu", 3);
  EXPECT_EQ(store->GetInt("mu"), 3);
}

TEST_F(StoreFileTest, UnwritableFolderGivesAWorkingStoreInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::create_directories(dir_);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture capture;
  auto store = KeyValueStore::Open(dir_ / "store.db");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Errors(capture).size(), 1u);
  store->SetString("savedname", "ann");
  EXPECT_EQ(store->GetString("savedname"), "ann");
}

TEST_F(StoreFileTest, FileRemovedWhileOpenIsWrittenAgain) {
  auto store = KeyValueStore::Open(file_);
  store->SetInt("mu", 4);
  fs::remove_all(file_.parent_path());
  LogCapture capture;
  store->SetInt("2", 1);
  EXPECT_EQ(Errors(capture).size(), 1u);
  store->SetInt("3", 1);
  store.reset();
  auto again = KeyValueStore::Open(file_);
  EXPECT_EQ(again->GetInt("mu"), 4);
  EXPECT_EQ(again->GetInt("2"), 1);
  EXPECT_EQ(again->GetInt("3"), 1);
}

TEST_F(StoreFileTest, FileRemovedForGoodKeepsValuesForTheRun) {
  auto store = KeyValueStore::Open(file_);
  store->SetInt("mu", 4);
  fs::remove_all(file_.parent_path());
  WriteBytes(file_.parent_path(), "the folder is now a file");
  LogCapture capture;
  store->SetInt("2", 1);
  store->SetInt("3", 1);
  EXPECT_EQ(Errors(capture).size(), 1u);
  EXPECT_EQ(store->GetInt("mu"), 4);
  EXPECT_EQ(store->GetInt("3"), 1);
}

// Stands in for a full disk: files of this process cannot grow past a limit while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(StoreFileTest, FailedWriteIsKeptInMemoryAndWrittenWhenTheDiskHasRoom) {
  auto store = KeyValueStore::Open(file_);
  store->SetString("savedname", "ann");
  const std::string big(1024 * 1024, 'x');
  LogCapture capture;
  {
    FileSizeLimit full(256 * 1024);
    store->SetString("savedname", big);
    store->SetInt("mu", 3);
    EXPECT_TRUE(store->unwritten());
  }
  auto errors = Errors(capture);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"savedname\""), std::string::npos) << errors[0];
  EXPECT_EQ(store->GetString("savedname"), big);
  store->SetInt("mu", 2);
  EXPECT_FALSE(store->unwritten());
  store.reset();
  auto again = KeyValueStore::Open(file_);
  EXPECT_EQ(again->GetInt("mu"), 2);
  EXPECT_EQ(again->GetString("savedname"), big);
}

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME", xdg_);
    Save("HOME", home_);
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      ::setenv(name, slot->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::optional<std::string> xdg_, home_;
};

TEST_F(DataDirTest, FollowsXdgDataHomeOnlyWhenAbsolute) {
  ::setenv("HOME", "/home/ann", 1);
  ::setenv("XDG_DATA_HOME", "/data/ann", 1);
  EXPECT_EQ(DefaultDataDir("pourly"), fs::path("/data/ann/pourly"));
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(DefaultDataDir("pourly"), fs::path("/home/ann/.local/share/pourly"));
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(DefaultDataDir("pourly"), fs::path("/home/ann/.local/share/pourly"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir("pourly"), fs::path("/home/ann/.local/share/pourly"));
}

}  // namespace
}  // namespace pourly
