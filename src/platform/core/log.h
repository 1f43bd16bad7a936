#pragma once
// The platform log: information and error lines. Lines go to standard error
// (standard output is kept for the headless summary) and to any capture that
// is open, so tests can read what was logged.
//
// Much of what is logged comes from servers. So that such text can neither forge a log line nor
// reach a terminal as an escape sequence, every control byte (0x00 to 0x1f and 0x7f, NUL
// included) is written as "\x" and two lowercase hex digits: a newline reads "\x0a", ESC
// "\x1b". Everything else, UTF-8 included, is kept as it is; a backslash stays a backslash.
// A line that mixes the game's own text (a line break of its own) with outside text is built as
// a LogText, which escapes only the outside parts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pourly {

enum class LogLevel { Info, Error };

// A line of the game's own text and outside text; only the outside parts are escaped.
class LogText {
 public:
  LogText& own(std::string_view text) {
    text_ += text;
    return *this;
  }
  LogText& outside(std::string_view text);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // Written as built: its outside parts are escaped already.
  static void Info(const LogText& text);
  static void Error(const LogText& text);
  static void Write(LogLevel level, const LogText& text);

  // The text as a line of the log shows it (see above).
  static std::string Escape(std::string_view text);

  // For logging a whole answer: texts up to kExcerptBytes as they are; longer ones cut there
  // (never inside a UTF-8 sequence) with their full length noted:
  // "<first 4 KiB>... [cut, 52428800 bytes in all]".
  static constexpr size_t kExcerptBytes = 4096;
  static std::string Excerpt(std::string_view text);

  // Extra receivers of every line (the developer overlay, the window console).
  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines also go to standard error unless switched off (quiet tests, benchmarks).
  static void SetEcho(bool echo);

 private:
  static void WriteLine(const LogLine& line);
};

// Collects every line logged while it exists.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> texts() const;
  bool contains(std::string_view text) const;      // some line equals text
  bool containsPart(std::string_view part) const;  // some line contains part
  void clear() { lines_.clear(); }

 private:
  int sink_;
  std::vector<LogLine> lines_;
};

}  // namespace pourly
