#pragma once
// The --db value: a SQLite file name or a PostgreSQL URL, whose password must
// never reach a log line or an error message.
#include <string>
#include <string_view>

namespace pourly::server {

// postgresql://... or postgres://...
bool IsPostgresUrl(std::string_view db);

// The URL with its password (after "user:" and in a password= parameter)
// written as ***; anything that is not a PostgreSQL URL comes back unchanged.
std::string MaskDatabaseUrl(std::string_view db);

// `text` (a message that may quote the URL or parts of it) with every
// password the URL holds written as ***.
std::string HideDatabasePasswords(std::string text, std::string_view db);

// Checks that libpq can read the URL. Throws std::invalid_argument saying
// what is wrong, with the URL masked.
void CheckPostgresUrl(const std::string& url);

}  // namespace pourly::server
