#pragma once
// The PostgreSQL store's tables: the same columns as the SQLite file's, made
// and brought up to date the same way.
#include "server/pg_connection.h"

namespace pourly::server {

// Creates the tables and migrates older ones in one transaction, under an
// advisory lock, so servers that start together on one database migrate it
// once. Throws std::runtime_error for a database of a newer server.
void MigratePostgres(PgConnection& connection);

}  // namespace pourly::server
