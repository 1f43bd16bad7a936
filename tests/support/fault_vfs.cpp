#include "support/fault_vfs.h"

#include <cstring>
#include <stdexcept>

namespace pourly::testing {
namespace {

// Our file: the real one's state follows it in the same allocation.
struct FaultFile {
  sqlite3_file base;
  FaultVfs* vfs;
  sqlite3_file* real;
};

FaultVfs& Of(sqlite3_file* f) {
  return *reinterpret_cast<FaultFile*>(f)->vfs;
}
sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f)->real;
}
FaultVfs& Of(sqlite3_vfs* vfs) {
  return *static_cast<FaultVfs*>(vfs->pAppData);
}

int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
  return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (int rc = Of(f).Injected(VfsCall::Read)) return rc;
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (int rc = Of(f).Injected(VfsCall::Write)) return rc;
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Of(f).Injected(VfsCall::Truncate)) return rc;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (int rc = Of(f).Injected(VfsCall::Sync)) return rc;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  if (int rc = Of(f).Injected(VfsCall::ShmMap)) return rc;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  // No memory-mapped reads: every page comes through Read, where faults are.
  (void)f, (void)offset, (void)amount;
  *out = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  FaultVfs& self = Of(vfs);
  auto* ours = reinterpret_cast<FaultFile*>(file);
  ours->base.pMethods = nullptr;
  ours->vfs = &self;
  ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
  ours->real->pMethods = nullptr;
  if (int rc = self.Injected(VfsCall::Open)) return rc;
  if (self.readOnly() && (flags & SQLITE_OPEN_READWRITE) && name) {
    int exists = 0;
    self.real()->xAccess(self.real(), name, SQLITE_ACCESS_EXISTS, &exists);
    self.CountReadOnly();
    if (!exists) return SQLITE_CANTOPEN;
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = self.real()->xOpen(self.real(), name, ours->real, flags, outFlags);
  if (ours->real->pMethods) ours->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  if (Of(vfs).readOnly()) return SQLITE_IOERR_DELETE;
  return Of(vfs).real()->xDelete(Of(vfs).real(), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  int rc = Of(vfs).real()->xAccess(Of(vfs).real(), name, flags, out);
  if (flags == SQLITE_ACCESS_READWRITE && Of(vfs).readOnly()) *out = 0;
  return rc;
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Of(vfs).real()->xFullPathname(Of(vfs).real(), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
  return Of(vfs).real()->xDlOpen(Of(vfs).real(), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
  Of(vfs).real()->xDlError(Of(vfs).real(), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Of(vfs).real()->xDlSym(Of(vfs).real(), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
  Of(vfs).real()->xDlClose(Of(vfs).real(), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return Of(vfs).real()->xRandomness(Of(vfs).real(), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
  return Of(vfs).real()->xSleep(Of(vfs).real(), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return Of(vfs).real()->xCurrentTime(Of(vfs).real(), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return Of(vfs).real()->xGetLastError(Of(vfs).real(), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return Of(vfs).real()->xCurrentTimeInt64(Of(vfs).real(), out);
}

}  // namespace

FaultVfs::FaultVfs() : real_(sqlite3_vfs_find(nullptr)) {
  if (!real_) throw std::runtime_error("no default SQLite VFS");
  vfs_.iVersion = 2;
  vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  vfs_.zName = "pourly-fault";
  vfs_.pAppData = this;
  vfs_.xOpen = Open;
  vfs_.xDelete = Delete;
  vfs_.xAccess = Access;
  vfs_.xFullPathname = FullPathname;
  vfs_.xDlOpen = DlOpen;
  vfs_.xDlError = DlError;
  vfs_.xDlSym = DlSym;
  vfs_.xDlClose = DlClose;
  vfs_.xRandomness = Randomness;
  vfs_.xSleep = Sleep;
  vfs_.xCurrentTime = CurrentTime;
  vfs_.xGetLastError = GetLastError;
  vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&vfs_, 1);
}

FaultVfs::~FaultVfs() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

void FaultVfs::Fail(VfsFault fault) {
  fault_ = fault;
  active_ = true;
  seen_ = 0;
}

void FaultVfs::Clear() {
  active_ = false;
  readOnly_ = false;
}

int FaultVfs::Injected(VfsCall call) {
  if (!active_ || call != fault_.call) return SQLITE_OK;
  const int index = seen_++;
  if (index < fault_.skip) return SQLITE_OK;
  if (fault_.times >= 0 && index >= fault_.skip + fault_.times) return SQLITE_OK;
  ++failed_;
  return fault_.code;
}

}  // namespace pourly::testing
