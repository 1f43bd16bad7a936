#pragma once
// A SQLite VFS over the default one that fails chosen calls, standing in for a full disk, a
// failing device, a read-only folder or a file that cannot be opened. While it lives it is the
// default VFS, so the code under test opens its files through it unchanged.
#include <sqlite3.h>

#include <array>

namespace pourly::testing {

enum class VfsCall { Open, Read, Write, Sync, Truncate, ShmMap, kCount };

struct VfsFault {
  VfsCall call = VfsCall::Write;
  int code = SQLITE_FULL;  // what the call returns instead
  int skip = 0;            // calls let through first
  int times = -1;          // calls that fail after those; -1: until Clear
};

class FaultVfs {
 public:
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // One fault at a time: a new one replaces the last.
  void Fail(VfsFault fault);
  // As a folder closed to writing: files open read-only, none can be created or deleted.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Every call goes through again.
  void Clear();
  // Calls that failed, and files opened read-only against the caller's wish.
  int failed() const { return failed_; }
  void CountReadOnly() { ++failed_; }

  // For the wrapped calls: the code to return instead of making `call`, or SQLITE_OK.
  int Injected(VfsCall call);
  bool readOnly() const { return readOnly_; }
  sqlite3_vfs* real() const { return real_; }

 private:
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  VfsFault fault_{};
  bool active_ = false;
  int seen_ = 0;
  int failed_ = 0;
  bool readOnly_ = false;
};

}  // namespace pourly::testing
