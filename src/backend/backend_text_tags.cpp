// The game-data answer: JSON unescaping, the two tag sections and the tag cut.
#include <stdexcept>

#include "backend/backend_text.h"
#include "backend/text_split.h"

namespace pourly::backend_text {
namespace {

// Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9 and U+20AC becomes
// E2 82 AC. The caller must keep surrogates out, as this function does not check for them.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The four hex digits of a \u escape whose backslash stands at `at`.
char32_t ReadHex4(std::string_view text, std::size_t at) {
  // An escape takes six characters: the backslash, the u and four digits. This check keeps the
  // loop below inside the text.
  if (at + 6 > text.size()) {
    throw std::runtime_error("game data: cut-off \\u escape at character " + std::to_string(at));
  }
  char32_t value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    // Each digit moves the earlier ones up by four bits, so 00e9 ends as 0xE9. Upper-case and
    // lower-case digits are both accepted.
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<char32_t>(c - 'A' + 10);
    } else {
      throw std::runtime_error("game data: bad \\u escape at character " + std::to_string(at));
    }
  }
  return value;
}

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// A \u escape at `at`; returns the number of characters it used.
std::size_t AppendUnicodeEscape(std::string& out, std::string_view text, std::size_t at) {
  const char32_t first = ReadHex4(text, at);
  if (IsHighSurrogate(first) && at + 12 <= text.size() && text[at + 6] == '\\' &&
      text[at + 7] == 'u') {
    const char32_t second = ReadHex4(text, at + 6);
    if (IsLowSurrogate(second)) {
      // Each half carries ten bits. For D83D and DE00 this is 0x10000 + 0xF400 + 0x200, which is
      // U+1F600.
      AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
      return 12;
    }
  }
  const bool lone = IsHighSurrogate(first) || IsLowSurrogate(first);
  AppendUtf8(out, lone ? char32_t{0xFFFD} : first);
  // When the second escape was no low surrogate it is not used up here, so the next step of
  // UnescapeJson reads it again on its own.
  return 6;
}

char SimpleEscape(char c, std::size_t at) {
  switch (c) {
    case '/':
      return '/';
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    default:
      throw std::runtime_error(std::string("game data: unknown escape \\") + c + " at character " +
                               std::to_string(at));
  }
}

// The result still begins with the key itself, and it is a view into the caller's text, which must
// outlive it.
std::string_view After(std::string_view text, std::string_view key) {
  const auto at = text.find(key);
  if (at == std::string_view::npos) {
    throw std::runtime_error("game data: no \"" + std::string(key) + "\" in the answer");
  }
  return text.substr(at);
}

std::string_view BeforeFirst(std::string_view text, std::string_view key, const char* where) {
  const auto at = text.find(key);
  if (at == std::string_view::npos) {
    throw std::runtime_error("game data: no \"" + std::string(key) + "\" after " + where);
  }
  return text.substr(0, at);
}

std::string_view BeforeLastBracket(std::string_view text, const char* list) {
  // Searching from the end keeps any earlier "]" inside the list and drops the last one with
  // everything after it.
  const auto at = text.rfind(']');
  if (at == std::string_view::npos) {
    throw std::runtime_error(std::string("game data: no closing \"]\" for ") + list);
  }
  return text.substr(0, at);
}

// A piece such as {"tag":"http-a"} is cut from "http" on to http-a"} and then loses its last two
// characters, which leaves http-a. The order of the list is kept, and so are duplicates.
template <class Tag>
std::vector<Tag> CutTags(std::string_view list) {
  std::vector<Tag> tags;
  for (const std::string_view piece : SplitKeepEmpty(list, ",")) {
    const auto at = piece.find("http");
    if (at == std::string_view::npos) continue;
    // Kept as a guard: with "http" found at `at` the piece always has four more.
    if (piece.size() - at < 2) {
      throw std::runtime_error("game data: tag piece too short to cut: " + std::string(piece));
    }
    tags.emplace_back(std::string(piece.substr(at, piece.size() - at - 2)));
  }
  return tags;
}

template <class Record>
TagListResult<Record> ReadTags(std::string_view section, const char* emptyLog,
                               std::shared_ptr<const Record> (*parse)(std::string_view)) {
  const auto open = section.find('{');
  // An empty list leaves a section like tags_regular":[ with no "{" in it. That is reported as no
  // record plus a log line, not as an error.
  if (open == std::string_view::npos) return {nullptr, emptyLog};
  // A section with a "{" but no "http" piece still gives a record, whose list is then empty, so
  // hasValue() alone does not promise tags.
  return {parse(section.substr(open)), {}};
}

}  // namespace

void RequireGameEntry(std::string_view answer) {
  if (answer.find("{\"id\"") == std::string_view::npos) {
    throw std::runtime_error("game data: no {\"id\" (game entry) in the answer");
  }
}

std::string UnescapeJson(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    // Must come before the next character is read, which would otherwise lie past the end of the
    // text.
    if (i + 1 >= text.size()) {
      throw std::runtime_error("game data: lone backslash at the end of the answer");
    }
    if (text[i + 1] == 'u') {
      // The step is six or twelve characters, depending on whether a surrogate pair was joined.
      i += AppendUnicodeEscape(out, text, i);
    } else {
      out += SimpleEscape(text[i + 1], i);
      i += 2;
    }
  }
  return out;
}

std::string CutRegularSection(std::string_view unescaped) {
  std::string_view u = After(unescaped, "tags_regular");
  // The text is limited to the part before the reward key first, so that the search for the last
  // "]" cannot land in the reward list. A reward key that stands before the regular one is not
  // seen here.
  u = BeforeFirst(u, "tags_reward", "\"tags_regular\"");
  return std::string(BeforeLastBracket(u, "\"tags_regular\""));
}

// No later key limits this section, so it runs to the last "]" of the whole remaining answer.
std::string CutRewardSection(std::string_view unescaped) {
  return std::string(BeforeLastBracket(After(unescaped, "tags_reward"), "\"tags_reward\""));
}

std::shared_ptr<const RegualTagsCustom> ParseTagArray(std::string_view tags_reg) {
  // Filled while it can still be changed, then returned as a pointer to const so that those
  // sharing it can only read it.
  auto record = std::make_shared<RegualTagsCustom>();
  record->tags_regular = CutTags<TagsRegular>(tags_reg);
  return record;
}

std::shared_ptr<const RewardTagsCustom> ParseTagArrayReward(std::string_view tags_reg) {
  auto record = std::make_shared<RewardTagsCustom>();
  record->tags_reward = CutTags<TagsReward>(tags_reg);
  return record;
}

TagListResult<RegualTagsCustom> ReadRegularTags(std::string_view answer) {
  // Looks at the raw answer, so the quotes around id must not be escaped there.
  RequireGameEntry(answer);
  // The unescaped text is a temporary that is gone after this line. The section is its own copy,
  // so the views ReadTags and the parser take into it stay valid.
  const std::string section = CutRegularSection(UnescapeJson(answer));
  return ReadTags<RegualTagsCustom>(section, "ggd: regular ad list is empty", &ParseTagArray);
}

TagListResult<RewardTagsCustom> ReadRewardTags(std::string_view answer) {
  RequireGameEntry(answer);
  const std::string section = CutRewardSection(UnescapeJson(answer));
  return ReadTags<RewardTagsCustom>(section, "ggd: reward ad list is empty", &ParseTagArrayReward);
}

}  // namespace pourly::backend_text
