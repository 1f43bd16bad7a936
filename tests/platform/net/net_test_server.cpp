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
