#pragma once
// Schema version 2, in SQL that both stores speak: each device row keeps the
// address it registered from (and the key the limits count that address
// under), so the rows of one address can be bounded and listed, and the id of
// the request that last wrote it, so that a statement that runs twice for one
// request counts once.
#include <string>
#include <string_view>

namespace pourly::server {

// `setVersion`: the statements that record that the schema is now at version 2.
inline std::string DeviceAddressSql(std::string_view setVersion) {
  std::string sql = R"sql(
ALTER TABLE devices ADD COLUMN remote_addr TEXT NOT NULL DEFAULT '';
ALTER TABLE devices ADD COLUMN address_key TEXT NOT NULL DEFAULT '';
ALTER TABLE devices ADD COLUMN request_id TEXT NOT NULL DEFAULT '';
CREATE INDEX devices_by_address ON devices (address_key, last_seen);
)sql";
  sql += setVersion;
  return sql;
}

}  // namespace pourly::server
