/*
 * Finds the passwords inside a PostgreSQL URL and keeps them out of what is shown to people. One
 * helper yields their offsets; masking the URL cuts at those offsets, while cleaning a message
 * searches it for the passwords' text. The libpq check sends its error through both, since the
 * message holds the URL and libpq's own words may quote parts of it.
 */
#include "server/database_url.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "base/percent_decoding.h"

namespace pourly::server {
namespace {

constexpr std::string_view kMask = "***";

// Where each password of the URL stands: [begin, end) offsets into it.
struct Span {
  std::size_t begin;
  std::size_t end;
};

std::vector<Span> PasswordSpans(std::string_view url) {
  std::vector<Span> spans;
  if (!IsPostgresUrl(url)) return spans;
  const std::size_t start = url.find("://") + 3;
  // As libpq reads it: the user part ends at the first '@' before any '/'.
  const std::size_t stop = url.find_first_of("@/", start);
  if (stop != std::string_view::npos && url[stop] == '@') {
    const std::size_t colon = url.find(':', start);
    // A colon past the '@' belongs to the host's port, and a missing one is npos, which also fails
    // this test.
    if (colon < stop) spans.push_back({colon + 1, stop});
  }
  const std::size_t query = url.find('?', start);
  if (query == std::string_view::npos) return spans;
  std::size_t pos = query + 1;
  // pos may equal the size after a trailing '&'; the last pair sets end to the size, so pos then
  // passes it and the loop ends.
  while (pos <= url.size()) {
    std::size_t end = url.find('&', pos);
    if (end == std::string_view::npos) end = url.size();
    const std::string_view pair = url.substr(pos, end - pos);
    const std::size_t eq = pair.find('=');
    // The name is decoded before comparing, so pass%77ord counts as password too.
    if (eq != std::string_view::npos && PercentDecoded(pair.substr(0, eq)) == "password") {
      spans.push_back({pos + eq + 1, end});
    }
    pos = end + 1;
  }
  return spans;
}

}  // namespace

bool IsPostgresUrl(std::string_view db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::string MaskDatabaseUrl(std::string_view db) {
  std::string out;
  std::size_t from = 0;
  for (const Span& span : PasswordSpans(db)) {
    out += db.substr(from, span.begin - from);
    // The mask has one length whatever it replaces, so it does not tell how long the password is.
    out += kMask;
    from = span.end;
  }
  out += db.substr(from);
  return out;
}

std::string HideDatabasePasswords(std::string text, std::string_view db) {
  std::vector<std::string> secrets;
  for (const Span& span : PasswordSpans(db)) {
    const std::string_view raw = db.substr(span.begin, span.end - span.begin);
    // An empty text is found at every position, and the replacing loop below would never end.
    if (raw.empty()) continue;
    secrets.emplace_back(raw);
    // A message may quote the password as written in the URL or as decoded, so both forms are
    // searched for.
    secrets.push_back(PercentDecoded(raw));
  }
  for (const std::string& secret : secrets) {
    // Goes on after the mask just written; otherwise a password such as * would be found inside it
    // again and again.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kMask.size())) {
      text.replace(at, secret.size(), kMask);
    }
  }
  return text;
}

void CheckPostgresUrl(const std::string& url) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
      PQconninfoParse(url.c_str(), &error), PQconninfoFree);
  // Parsing only: no connection is tried. On failure libpq returns null and sets `error`, which
  // stays null when memory ran out.
  if (options) return;
  std::string reason = error ? error : "out of memory";
  // libpq allocated the message, so libpq's own function frees it, once it has been copied.
  PQfreemem(error);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  throw std::invalid_argument("bad database URL " + MaskDatabaseUrl(url) + ": " +
                              HideDatabasePasswords(reason, url));
}

}  // namespace pourly::server
