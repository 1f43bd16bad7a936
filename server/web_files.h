#pragma once
// The browser build of the game (pourly.html and its files) served from one folder, so that a
// player needs only `pourly-server --web build-web`; every answer allows other origins, for a
// page served from elsewhere.
#include <filesystem>
#include <optional>
#include <string>

namespace pourly::server {

class Router;

// The file under `dir` that a request's (decoded) path names, "/" meaning pourly.html; none
// for a path that would leave the folder (a "." or ".." segment, a backslash, a NUL) or names
// no regular file. A link inside the folder may not lead out of it either.
std::optional<std::filesystem::path> WebFilePath(const std::filesystem::path& dir,
                                                 const std::string& path);

// The Content-Type of a file by its extension; browsers compile .wasm only as application/wasm.
std::string WebContentType(const std::filesystem::path& file);

// Registered after every other route: GET of any other path answers a file of `dir` or 404.
void RegisterWebFiles(Router& router, const std::filesystem::path& dir);

}  // namespace pourly::server
