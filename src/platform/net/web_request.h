#pragma once
// The engine's HTTP request for routines: a cheap shared handle that starts its request when
// created and reads as ready() once the answer is in. A routine waits for it with co_await.
#include <cstddef>
#include <memory>
#include <string>

namespace pourly {

struct HttpResponse;

class WebRequest {
 public:
  // Spaces and control characters around the URL are dropped before it is sent.
  // Answer as text, at most kMaxTextAnswerBytes, within kTextAnswerTimeLimitMs.
  static WebRequest Get(std::string url);
  // Answer as the bytes of an MPEG audio clip, at most kMaxAudioAnswerBytes, within
  // kAudioAnswerTimeLimitMs; decoding is the audio layer's job.
  static WebRequest GetAudioClip(std::string url);

  bool ready() const;
  bool isNetworkError() const;
  bool isHttpError() const;
  // curl's error text or the status line; empty while not ready and on success.
  std::string error() const;
  const std::string& text() const;
  const std::string& bytes() const;
  const std::string& contentType() const;
  long responseCode() const;
  const std::string& url() const;

  // When the last handle goes before the answer, the request is cancelled.
  struct State;

 private:
  explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static WebRequest Start(std::string url, size_t maxAnswerBytes, long timeLimitMs);

  std::shared_ptr<State> state_;
};

}  // namespace pourly
