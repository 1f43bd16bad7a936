#include "server/web_files.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "server/http_replies.h"
#include "server/http_router.h"

namespace pourly::server {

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
    if (!segment.empty()) rel /= segment;
    start = end + 1;
  }
  if (rel.empty()) rel = "pourly.html";
  std::error_code ec;
  const auto root = std::filesystem::canonical(dir, ec);
  if (ec) return std::nullopt;
  const auto file = std::filesystem::canonical(root / rel, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // canonical() resolved every link: the file must still sit under the folder.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (r != root.end()) return std::nullopt;
  return file;
}

std::string WebContentType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".css", "text/css"},
  };
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

void RegisterWebFiles(Router& router, const std::filesystem::path& dir) {
  router.Get("/**", [dir](const HttpRequest& req, HttpAnswer& res) {
    const auto file = WebFilePath(dir, req.path);
    std::ifstream in;
    if (file) in.open(*file, std::ios::binary);
    if (!in.is_open()) {
      ReplyText(res, 404, "not found");
      return;
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.SetContent(std::move(body), WebContentType(*file));
  });
}

}  // namespace pourly::server
