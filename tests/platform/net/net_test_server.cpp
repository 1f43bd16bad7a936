#include "net_test_server.h"

#include <chrono>
#include <thread>

namespace pourly::testing {

NetTestServer::NetTestServer() {
  using httplib::Request;
  using httplib::Response;
  std::vector<LoopbackServer::Route> routes;
  routes.push_back({"GET", "/text", [](const Request&, Response& res) {
                      res.set_content("hello, pourly", "text/plain");
                    }});
  routes.push_back({"GET", "/clip.mp3", [](const Request&, Response& res) {
                      res.set_content(kAudioBytes, "audio/mpeg");
                    }});
  routes.push_back({"GET", R"(/status/(\d+))", [](const Request& req, Response& res) {
                      res.status = std::stoi(req.matches[1]);
                      res.set_content("failed", "text/plain");
                    }});
  routes.push_back(
      {"GET", "/redirect", [](const Request&, Response& res) { res.set_redirect("/text"); }});
  routes.push_back({"GET", "/redirect-to-file", [](const Request&, Response& res) {
                      res.set_redirect("file:///etc/hostname");
                    }});
  routes.push_back({"POST", "/echo", [this](const Request& req, Response& res) {
                      std::lock_guard lock(mutex_);
                      lastPost_ = {req.method, req.body, req.get_header_value("Content-Type"), {}};
                      for (auto& [name, value] : req.headers) lastPost_.headerNames.push_back(name);
                      res.set_content("saved", "text/plain");
                    }});
  routes.push_back({"GET", R"(/gate/(\d))", [this](const Request& req, Response& res) {
                      int gate = std::stoi(req.matches[1]);
                      ++arrivals_;
                      // Bounded, so a test that forgets a gate cannot hang the server.
                      for (int i = 0; i < 30000 && !gates_[gate]; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      }
                      res.set_content(std::to_string(gate), "text/plain");
                    }});
  // "/sized/<n>" announces its length; "/chunked/<n>" does not, so only the bytes tell.
  routes.push_back({"GET", R"(/sized/(\d+))", [](const Request& req, Response& res) {
                      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
                    }});
  routes.push_back({"GET", R"(/chunked/(\d+))", [](const Request& req, Response& res) {
                      size_t total = std::stoul(req.matches[1]);
                      res.set_chunked_content_provider(
                          "text/plain", [total](size_t offset, httplib::DataSink& sink) {
                            std::string piece(std::min<size_t>(64 * 1024, total - offset), 'x');
                            if (!sink.write(piece.data(), piece.size())) return false;
                            if (offset + piece.size() == total) sink.done();
                            return true;
                          });
                    }});
  // Goes on until the client hangs up; at 256 MiB it gives up, so a client that never stops
  // reading fails its test instead of filling memory.
  routes.push_back({"GET", "/endless", [this](const Request&, Response& res) {
                      res.set_chunked_content_provider(
                          "text/plain", [this](size_t offset, httplib::DataSink& sink) {
                            static const std::string piece(64 * 1024, 'x');
                            if (offset > (size_t{256} << 20) ||
                                !sink.write(piece.data(), piece.size())) {
                              endlessDropped_ = true;
                              return false;
                            }
                            return true;
                          });
                    }});
  server_ = std::make_unique<LoopbackServer>(std::move(routes));
}

NetTestServer::~NetTestServer() {
  for (auto& gate : gates_) gate = true;
  server_.reset();
}

SeenRequest NetTestServer::lastPost() const {
  std::lock_guard lock(mutex_);
  return lastPost_;
}

}  // namespace pourly::testing
