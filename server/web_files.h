#pragma once
// The browser build of the game (pourly.html and its files) served from one folder, so that a
// player needs only `pourly-server --web build-web`; every answer allows other origins, for a
// page served from elsewhere. Files go out straight from their descriptors; the build's
// precompressed copies (NAME.br, NAME.gz) are chosen by the client's Accept-Encoding; ETag and
// Last-Modified let a browser revalidate, and names that carry their content's hash are cached
// for a year.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pourly::server {

class FileBody;
struct HttpAnswer;
struct HttpRequest;

// The file under `dir` that a request's (decoded) path names, "/" meaning pourly.html; none
// for a path that would leave the folder (a "." or ".." segment, a backslash, a NUL) or names
// no regular file. A link inside the folder may not lead out of it either.
std::optional<std::filesystem::path> WebFilePath(const std::filesystem::path& dir,
                                                 const std::string& path);

// The Content-Type of a file by its extension; browsers compile .wasm only as application/wasm.
std::string WebContentType(const std::filesystem::path& file);

// A year and immutable for a name with a content hash in it ("pourly.1a2b3c4d.wasm"); anything
// else (the page, the service worker, the manifest) is revalidated on every load.
std::string WebCacheControl(const std::filesystem::path& file);

// Whether an Accept-Encoding header admits `coding` ("br", "gzip"): listed, or through "*",
// with a weight above zero.
bool AcceptsEncoding(const std::string& acceptEncoding, const std::string& coding);

// The one byte range a Range header asks of a file of `size` bytes.
struct ByteRange {
  enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};
// Whole for no header, another unit or several ranges (the whole file is a valid answer to
// those); Unsatisfiable (416) for a range that starts past the end.
ByteRange ParseRange(const std::string& header, std::uint64_t size);

class WebFiles {
 public:
  explicit WebFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // Answers a GET or HEAD of a file of the folder (200, 206, 304 or 416), the body in `body`;
  // false when the path names none.
  bool Serve(const HttpRequest& req, HttpAnswer& res, FileBody& body) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace pourly::server
