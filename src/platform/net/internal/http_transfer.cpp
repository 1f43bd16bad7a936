#include "platform/net/internal/http_transfer.h"

#include <algorithm>
#include <string_view>

#include "platform/net/internal/url_for_logs.h"

namespace pourly {
namespace {

// NUL would cut the text short inside curl; CR and LF would start a new header or request line.
bool HasControlBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == '\0' || c == '\r' || c == '\n'; });
}

bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

const char* ReasonPhrase(long status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

// The status line as the server sent it; HTTP/2 has no reason phrase, so a known one is added.
std::string StatusText(const std::string& statusLine, long status) {
  std::string line = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
  bool hasReason = std::count(line.begin(), line.end(), ' ') >= 2;
  std::string reason = ReasonPhrase(status);
  if (!hasReason && !reason.empty()) line += " " + reason;
  return line;
}

}  // namespace

HttpTransfer::HttpTransfer(uint64_t id, HttpRequestSpec request, HttpClient::Done done)
    : id_(id), request_(std::move(request)), done_(std::move(done)), easy_(curl_easy_init()) {}

HttpTransfer::~HttpTransfer() {
  curl_easy_cleanup(easy_);
  curl_slist_free_all(headers_);
}

std::string HttpTransfer::description() const {
  return request_.method + " " + UrlForLogs(request_.url);
}

std::string HttpTransfer::Configure() {
  if (!easy_) return "could not create a transfer";
  if (HasControlBytes(request_.url)) return "malformed URL: it holds a control character";
  if (HasControlBytes(request_.contentType)) return "malformed content type: it holds a line break";
  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  // Outside text (ad tags, VAST documents) supplies URLs: never let one reach a local file or
  // another protocol, directly or through a redirect.
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // Keep-alive probes let a dead connection end as an error before the time limit does.
  curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
  if (request_.timeLimitMs > 0) {
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, request_.timeLimitMs);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                     std::min(request_.timeLimitMs, kConnectTimeLimitMs));
  }
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  // An announced length over the bound fails before any of the body is read; OnBody stops
  // answers that announce none.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request_.maxAnswerBytes));
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  if (std::string why = SetMethod(); !why.empty()) return why;
  // The only header of our own; "Expect:" switches off curl's 100-continue round trip.
  if (!request_.contentType.empty()) {
    headers_ = curl_slist_append(headers_, ("Content-Type: " + request_.contentType).c_str());
  }
  headers_ = curl_slist_append(headers_, "Expect:");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  return "";
}

std::string HttpTransfer::SetMethod() {
  const std::string& method = request_.method;
  if (!IsToken(method)) return "malformed method \"" + method + "\"";
  bool sendsBody = method == "POST" || !request_.body.empty();
  if (method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (method != "POST" && (method != "GET" || sendsBody)) {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (sendsBody) {
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
  }
  return "";
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  size_t bytes = size * count;
  if (bytes > transfer->request_.maxAnswerBytes - transfer->received_.size()) {
    // Taking fewer bytes than offered makes curl abort the transfer at once.
    transfer->tooLarge_ = true;
    return 0;
  }
  transfer->received_.append(data, bytes);
  return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  std::string_view line(data, size * count);
  // Each response of a redirect chain starts with its status line; the last one counts.
  if (line.substr(0, 5) == "HTTP/") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
      line.remove_suffix(1);
    }
    static_cast<HttpTransfer*>(self)->statusLine_ = std::string(line);
  }
  return size * count;
}

HttpResponse HttpTransfer::Finish(CURLcode result) {
  HttpResponse response;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
  const char* type = nullptr;
  if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) {
    response.contentType = type;
  }
  response.body = std::move(received_);
  if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
    response.networkError = true;
    response.error = AnswerTooLargeText(request_.maxAnswerBytes);
    response.body.clear();
  } else if (result != CURLE_OK) {
    response.networkError = true;
    response.error = errorText_[0] ? errorText_ : curl_easy_strerror(result);
  } else if (response.status >= 400) {
    response.httpError = true;
    response.error = StatusText(statusLine_, response.status);
  }
  return response;
}

}  // namespace pourly
