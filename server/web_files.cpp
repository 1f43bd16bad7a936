/*
 * Maps a request path to a regular file under the served folder and answers it with caching,
 * compression and range support. Serve sets the order: WebFilePath resolves the path,
 * ChooseVariant may swap in a precompressed copy, and the opened file's size and time then give
 * the ETag. The conditional headers are tested before Range, so a 304 wins over a 206 or 416.
 * Dates and ranges that cannot be parsed are ignored, not answered with an error.
 */
#include "server/web_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <map>
#include <system_error>

#include "server/file_body.h"
#include "server/http_message.h"

namespace pourly::server {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text must be digits; a sign, trailing text or a value beyond 64 bits gives none.
std::optional<std::uint64_t> Number(const std::string& text) {
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string HttpDate(std::time_t when) {
  std::tm tm{};
  gmtime_r(&when, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end != '\0') return std::nullopt;
  // timegm reads the fields as UTC; mktime would shift them by the server's time zone.
  return timegm(&tm);
}

// One of the client's accepted copies of `file`: its precompressed sibling when that is there
// and not older than the file (a copy left from an earlier build would be stale).
struct Variant {
  std::filesystem::path file;
  std::string coding;  // "" for the file itself
};

Variant ChooseVariant(const std::filesystem::path& dir, const std::string& path,
                      const std::filesystem::path& file, const std::string& accept) {
  static const std::pair<const char*, const char*> codings[] = {{"br", ".br"}, {"gzip", ".gz"}};
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(file, ec);
  // br is tried first, so when both copies are usable it wins over gzip whatever weights the
  // client gave.
  for (const auto& [coding, suffix] : codings) {
    if (!AcceptsEncoding(accept, coding)) continue;
    // Goes through WebFilePath again, so a copy is held to the same folder and link rules as the
    // file. "/" has no name to add a suffix to, hence the explicit page.
    const auto copy = WebFilePath(dir, (path == "/" ? "/pourly.html" : path) + suffix);
    if (copy && !ec && std::filesystem::last_write_time(*copy, ec) >= modified && !ec) {
      return {*copy, coding};
    }
  }
  return {file, ""};
}

bool MatchesEtag(const std::string& ifNoneMatch, const std::string& etag) {
  size_t start = 0;
  while (start <= ifNoneMatch.size()) {
    size_t end = ifNoneMatch.find(',', start);
    if (end == std::string::npos) end = ifNoneMatch.size();
    std::string tag = Trim(ifNoneMatch.substr(start, end - start));
    // Weak tags compare by their quoted part: W/"5-1.0" matches "5-1.0".
    if (tag.starts_with("W/")) tag = tag.substr(2);
    if (tag == "*" || tag == etag) return true;
    start = end + 1;
  }
  return false;
}

bool NotModified(const HttpRequest& req, const std::string& etag, std::time_t modified) {
  // If-None-Match, when present, decides alone; the date is the coarser test, as it holds whole
  // seconds.
  if (!req.Header("If-None-Match").empty()) return MatchesEtag(req.Header("If-None-Match"), etag);
  if (!!req.Header("If-Modified-Since").empty()) return false;
  const auto since = ParseHttpDate(req.Header("If-Modified-Since"));
  return since && modified <= *since;
}

}  // namespace

std::optional<std::filesystem::path> WebFilePath(const std::filesystem::path& dir,
                                                 const std::string& path) {
  if (!path.starts_with('/') || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return std::nullopt;
  std::filesystem::path rel;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    // Empty segments are dropped, so "/a//b" names a/b. `rel` stays relative, which matters below:
    // appending an absolute path to `root` would replace it.
    if (!segment.empty()) rel /= segment;
    start = end + 1;
  }
  if (rel.empty()) rel = "pourly.html";
  std::error_code ec;
  // Both paths are made canonical so that the comparison below sees like forms, even when `dir` is
  // relative or itself a link.
  const auto root = std::filesystem::canonical(dir, ec);
  if (ec) return std::nullopt;
  const auto file = std::filesystem::canonical(root / rel, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // canonical() resolved every link: the file must still sit under the folder.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The comparison goes component by component, so /srv/web2 does not pass for /srv/web.
  if (r != root.end()) return std::nullopt;
  return file;
}

std::string WebContentType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".css", "text/css"},
      {".mp3", "audio/mpeg"},
  };
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

std::string WebCacheControl(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  size_t start = name.find('.');
  while (start != std::string::npos) {
    // Only parts between two dots count: "pourly.1a2b3c4d.wasm" yields "1a2b3c4d", eight lowercase
    // hex digits, while "pourly.wasm" has no second dot and stops here.
    const size_t end = name.find('.', start + 1);
    if (end == std::string::npos) break;
    const std::string part = name.substr(start + 1, end - start - 1);
    if (part.size() >= 8 && std::all_of(part.begin(), part.end(), [](unsigned char c) {
          return std::isdigit(c) || (c >= 'a' && c <= 'f');
        }))
      return "public, max-age=31536000, immutable";
    start = end;
  }
  return "no-cache";
}

bool AcceptsEncoding(const std::string& acceptEncoding, const std::string& coding) {
  // Kept apart because a coding's own entry beats "*" in whatever order they come: "gzip;q=0, *"
  // refuses gzip and admits br.
  std::optional<bool> named, any;
  size_t start = 0;
  while (start < acceptEncoding.size()) {
    size_t end = acceptEncoding.find(',', start);
    if (end == std::string::npos) end = acceptEncoding.size();
    const std::string item = acceptEncoding.substr(start, end - start);
    start = end + 1;
    const size_t semi = item.find(';');
    const std::string name = Lower(Trim(item.substr(0, semi)));
    bool allowed = true;
    if (semi != std::string::npos) {
      const std::string param = Lower(Trim(item.substr(semi + 1)));
      // "q=0", "q=0.0", "q=0.000": refused; any other weight admits it.
      if (param.starts_with("q=")) {
        const std::string q = param.substr(2);
        allowed = q.find_first_not_of("0.") != std::string::npos;
      }
    }
    if (name == coding) named = allowed;
    if (name == "*") any = allowed;
  }
  return named.value_or(any.value_or(false));
}

ByteRange ParseRange(const std::string& header, std::uint64_t size) {
  const std::string asked = Trim(header);
  if (!asked.starts_with("bytes=") || asked.find(',') != std::string::npos) return {};
  const std::string range = Trim(asked.substr(6));
  const size_t dash = range.find('-');
  if (dash == std::string::npos) return {};
  const std::string firstText = Trim(range.substr(0, dash)),
                    lastText = Trim(range.substr(dash + 1));
  const auto first = Number(firstText);
  const auto last = Number(lastText);
  if (firstText.empty()) {
    // "bytes=-N": the last N bytes.
    if (!last) return {};
    if (*last == 0) return {ByteRange::Unsatisfiable};
    // With a size of 1000, "bytes=-200" gives first 800 and length 200; "bytes=-2000" is cut to
    // the whole 1000.
    const std::uint64_t n = std::min(*last, size);
    return {ByteRange::Part, size - n, n};
  }
  if (!first || (!lastText.empty() && !last)) return {};
  if (last && *last < *first) return {};
  // Also catches an empty file, for which size - 1 below would wrap round.
  if (*first >= size) return {ByteRange::Unsatisfiable};
  // The last byte is inclusive: "bytes=900-2000" of 1000 bytes ends at 999, a length of 100.
  const std::uint64_t end = last ? std::min(*last, size - 1) : size - 1;
  return {ByteRange::Part, *first, end - *first + 1};
}

bool WebFiles::Serve(const HttpRequest& req, HttpAnswer& res, FileBody& body) const {
  const auto file = WebFilePath(dir_, req.path);
  if (!file) return false;
  const Variant variant = ChooseVariant(dir_, req.path, *file, req.Header("Accept-Encoding"));
  // Opened before it is measured, so size, tag and body come from the same file even if the name
  // is replaced meanwhile.
  const int fd = ::open(variant.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileBody whole(fd, 0, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The coding is part of the tag because compressed and plain bytes differ: 1200 bytes in br,
  // changed at 1700000000 s and 5 ns, give "1200-1700000000.5-br".
  const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(info.st_mtim.tv_sec) +
                           "." + std::to_string(info.st_mtim.tv_nsec) +
                           (variant.coding.empty() ? "" : "-" + variant.coding) + "\"";
  // Taken from the requested file, not the variant, whose .br or .gz ending would give
  // application/octet-stream.
  res.SetHeader("Content-Type", WebContentType(*file));
  res.SetHeader("Cache-Control", WebCacheControl(*file));
  res.SetHeader("ETag", etag);
  res.SetHeader("Last-Modified", HttpDate(info.st_mtim.tv_sec));
  res.SetHeader("Vary", "Accept-Encoding");
  res.SetHeader("Accept-Ranges", "bytes");
  if (!variant.coding.empty()) res.SetHeader("Content-Encoding", variant.coding);
  // The headers are set by now so that a 304 carries them too.
  if (NotModified(req, etag, info.st_mtim.tv_sec)) {
    res.status = 304;
    return true;
  }
  ByteRange range;
  // A range of an older copy would splice two files: If-Range must name this one.
  if (!req.Header("Range").empty() &&
      (!!req.Header("If-Range").empty() || req.Header("If-Range") == etag)) {
    // `size` is that of the chosen copy, so the range counts compressed bytes when a coding
    // applies. A date in If-Range never equals the tag and gets the whole file.
    range = ParseRange(req.Header("Range"), size);
  }
  if (range.kind == ByteRange::Unsatisfiable) {
    res.status = 416;
    res.SetHeader("Content-Range", "bytes */" + std::to_string(size));
    return true;
  }
  if (range.kind == ByteRange::Part) {
    res.status = 206;
    // The header wants the last byte, not the length: first 900 and length 100 of 1000 give "bytes
    // 900-999/1000".
    res.SetHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                       std::to_string(range.first + range.length - 1) + "/" +
                                       std::to_string(size));
    body = FileBody(whole.Release(), range.first, range.length);
  } else {
    res.status = 200;
    body = FileBody(whole.Release(), 0, size);
  }
  return true;
}

}  // namespace pourly::server
