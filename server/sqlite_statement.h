#pragma once
// Small RAII pieces over the SQLite C API for the reference backend's file:
// prepared statements with bound parameters, scripts, transactions. Every
// failure throws std::runtime_error naming the file.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pourly::server::sqlite {

// A prepared statement that is finalised however the call ends; or, made over
// a slot that keeps it between calls, prepared once and only reset.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql, const std::string& path) : db_(db), path_(path) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  Statement(sqlite3* db, sqlite3_stmt** slot, const char* sql, const std::string& path)
      : db_(db), path_(path), kept_(true) {
    if (!*slot && sqlite3_prepare_v2(db, sql, -1, slot, nullptr) != SQLITE_OK) Fail("prepare");
    stmt_ = *slot;
  }
  ~Statement() {
    if (kept_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    } else {
      sqlite3_finalize(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail("bind");
  }
  void Bind(int index, const std::string& text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail("bind");
    }
  }
  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("step");
    return false;
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) {
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error("database " + path_ + ": " + what + " failed: " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  const std::string& path_;
  bool kept_ = false;
};

inline void ExecSql(sqlite3* db, const char* sql, const std::string& path) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error("database " + path + ": " + message);
  }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope is left without
// Commit(): a change made of several statements lands whole or not at all.
class Transaction {
 public:
  Transaction(sqlite3* db, const std::string& path) : db_(db), path_(path) {
    Run("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Run(const char* sql) { ExecSql(db_, sql, path_); }
  void Commit() {
    Run("COMMIT");
    done_ = true;
  }

 private:
  sqlite3* db_;
  const std::string& path_;
  bool done_ = false;
};

}  // namespace pourly::server::sqlite
