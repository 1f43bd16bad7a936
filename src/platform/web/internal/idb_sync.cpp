#include "platform/web/internal/idb_sync.h"

#include <emscripten.h>

#include <system_error>

namespace pourly {

IdbSync::IdbSync(std::filesystem::path folder) : folder_(std::move(folder)) {
  written_ = Signature();
}

// Names, sizes and modification times: SQLite rewrites pages in place, so the size alone
// does not show a change, and a journal comes and goes within one commit.
std::string IdbSync::Signature() const {
  std::string out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    std::error_code e;
    out += entry.path().filename().string() + ":" +
           std::to_string(static_cast<unsigned long long>(entry.file_size(e))) + ":" +
           std::to_string(
               static_cast<long long>(entry.last_write_time(e).time_since_epoch().count())) +
           ";";
  }
  return out;
}

void IdbSync::AfterFrame() {
  const bool busy = EM_ASM_INT({ return Module.pourly && Module.pourly.syncing ? 1 : 0; });
  if (busy) return;
  std::string now = Signature();
  if (now == written_) return;
  written_ = now;
  Now();
}

void IdbSync::Now() {
  // Module.pourly.synced counts finished writes; a page (or a test) waits on it.
  EM_ASM({
    if (!Module.pourly) Module.pourly = {};
    Module.pourly.syncing = true;
    FS.syncfs(
        false, function(err) {
          Module.pourly.syncing = false;
          if (err) {
            console.error("store: cannot write to IndexedDB: " + err);
          } else {
            Module.pourly.synced = (Module.pourly.synced || 0) + 1;
          }
        });
  });
}

}  // namespace pourly
