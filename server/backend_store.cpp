/*
 * Chooses the kind of store from the form of its name; only the PostgreSQL store is given the log.
 */
#include "server/backend_store.h"

#include "server/database.h"
#include "server/database_url.h"
#include "server/postgres_store.h"

namespace pourly::server {

std::unique_ptr<BackendStore> OpenBackendStore(const std::string& db, StoreLog log) {
  if (IsPostgresUrl(db)) return std::make_unique<PostgresStore>(db, std::move(log));
  return std::make_unique<Database>(db);
}

}  // namespace pourly::server
