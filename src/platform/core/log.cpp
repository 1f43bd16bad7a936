#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace pourly {
namespace {

// The log is part of the engine's own registry: one per process.
struct LogState {
  std::map<int, Log::Sink> sinks;
  // Ids only count up, so the map calls sinks in the order they were added.
  int next = 1;
  bool echo = true;
};

LogState& state() {
  static LogState s;
  return s;
}

// The length of the well-formed UTF-8 character that starts `text`, or 0 when
// its first byte starts none.
size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t n = 0;
  if (lead < 0x80) {
    n = 1;
  } else if (lead >= 0xc2 && lead < 0xf5) {
    n = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  }
  if (n == 0 || n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

std::string Log::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const size_t n = CharacterLength(text);
    // C0 controls and DEL; C1 controls, U+0080 to U+009F (C2 80 to C2 9F), and
    // the same bytes standing alone, which a terminal may take for 8-bit
    // controls (9B is CSI). Other characters, and other stray bytes, stay.
    const bool control = n == 1   ? (c < 0x20 || c == 0x7f)
                         : n == 0 ? (c >= 0x80 && c <= 0x9f)
                                  : (c == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0);
    const size_t take = n == 0 ? 1 : n;
    for (size_t i = 0; i < take; ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (control) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
      } else {
        out += text[i];
      }
    }
    text.remove_prefix(take);
  }
  return out;
}

std::string Log::Excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return std::string(text);
  size_t cut = kExcerptBytes;
  // Back up over continuation bytes so the kept part ends on a whole character.
  for (int i = 0; i < 3 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80; ++i) --cut;
  return std::string(text.substr(0, cut)) + "... [cut, " + std::to_string(text.size()) +
         " bytes in all]";
}

LogText& LogText::outside(std::string_view text) {
  text_ += Log::Escape(text);
  return *this;
}

void Log::Info(const LogText& text) {
  Write(LogLevel::Info, text);
}
void Log::Error(const LogText& text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  WriteLine(LogLine{level, Escape(text)});
}

void Log::Write(LogLevel level, const LogText& text) {
  WriteLine(LogLine{level, text.str()});
}

void Log::WriteLine(const LogLine& line) {
  auto& s = state();
  if (s.echo) {
    std::fprintf(stderr, "%s%s\n", line.level == LogLevel::Error ? "error: " : "",
                 line.text.c_str());
  }
  if (s.sinks.empty()) return;
  // A sink may add or remove sinks; call a snapshot.
  auto snapshot = s.sinks;
  for (auto& [id, sink] : snapshot) sink(line);
}

int Log::AddSink(Sink sink) {
  auto& s = state();
  int id = s.next++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  state().sinks.erase(id);
}

void Log::SetEcho(bool echo) {
  state().echo = echo;
}

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const {
  // Compares with the escaped text, so a newline must be sought as "\x0a".
  return std::any_of(lines_.begin(), lines_.end(), [&](auto& l) { return l.text == text; });
}

bool LogCapture::containsPart(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](auto& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace pourly
