/*
 * Checks how text is treated on its way into the log. Control bytes become \xNN escapes while
 * printable ASCII and whole UTF-8 characters pass unchanged, LogText escapes just the parts marked
 * as coming from outside, and Excerpt cuts long text at a byte bound. The logging tests turn the
 * echo off and read the lines back, in order, through LogCapture.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace pourly {
namespace {

struct EscapeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  std::string logged;
};

class LogEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogEscapeTest, ControlBytesAreWrittenAsHexEscapes) {
  const EscapeCase& c = GetParam();
  LogCapture log;
  Log::SetEcho(false);
  Log::Info(c.text);
  Log::Error(c.text);
  // The echo setting is global, so it is restored before the ASSERT below, which can leave the
  // test early.
  Log::SetEcho(true);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, c.logged);
  EXPECT_EQ(log.lines()[1].text, c.logged);
  EXPECT_EQ(Log::Escape(c.text), c.logged);
}

// The text with a NUL gives its length, 6 + 1 + 5 = 12, because a plain C string would end at
// "before". Literals such as "\x9b" and "2J" are split because a hex escape would otherwise take
// in the 2 as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogEscapeTest,
    ::testing::Values(
        EscapeCase{"plain", "top 20: [{\"player\":\"Ann\"}] \\u00e9 ~",
                   "top 20: [{\"player\":\"Ann\"}] \\u00e9 ~"},
        EscapeCase{"newline_cannot_forge_a_line", "ip: 1\nerror: forged",
                   "ip: 1\\x0aerror: forged"},
        EscapeCase{"carriage_return", "a\r\nb", "a\\x0d\\x0ab"},
        EscapeCase{"terminal_escape", "\x1b[2J\x1b]0;t\x07", "\\x1b[2J\\x1b]0;t\\x07"},
        EscapeCase{"nul_in_the_middle", std::string("before\0after", 12), "before\\x00after"},
        EscapeCase{"tab_and_delete", "a\tb\x7f", "a\\x09b\\x7f"},
        EscapeCase{"utf8_kept", "na\xc3\xafve \xe2\x82\xac \xf0\x9f\x8d\xb9",
                   "na\xc3\xafve \xe2\x82\xac \xf0\x9f\x8d\xb9"},
        // U+009B (CSI) and U+0085 (NEL) in UTF-8 and as bare bytes; U+00A0 is no control.
        EscapeCase{"c1_controls",
                   "\xc2\x9b"
                   "2J \xc2\x85 \x9b"
                   "2J \x80 \xc2\xa0",
                   "\\xc2\\x9b"
                   "2J \\xc2\\x85 \\x9b"
                   "2J \\x80 \xc2\xa0"},
        // A stray lead byte stays; a stray byte of the C1 range does not.
        EscapeCase{"stray_bytes", "\xe2\x82 \xff", "\xe2\\x82 \xff"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own line break stays one; the same byte from outside is escaped.
TEST(LogTextTest, OnlyTheOutsidePartsAreEscaped) {
  LogCapture log;
  Log::SetEcho(false);
  Log::Info(
      LogText().own("error on request: ").outside("HTTP 500\nforged").own("\n, ").outside("\x1b"));
  Log::Error(LogText().outside("a\tb").own("\n   at X"));
  Log::SetEcho(true);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "error on request: HTTP 500\\x0aforged\n, \\x1b");
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.lines()[1].text, "a\\x09b\n   at X");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
}

TEST(LogExcerptTest, TextUpToTheBoundIsKeptWhole) {
  std::string text(Log::kExcerptBytes, 'a');
  EXPECT_EQ(Log::Excerpt(text), text);
  EXPECT_EQ(Log::Excerpt(""), "");
}

TEST(LogExcerptTest, LongerTextIsCutAtTheBoundWithItsLengthNoted) {
  std::string text = std::string(Log::kExcerptBytes, 'a') + "b" + std::string(100000, 'c');
  // The noted length covers the whole text: 4096 kept bytes, the "b" and 100000 more make 104097.
  // The "b" is the first byte over the bound and is dropped.
  EXPECT_EQ(Log::Excerpt(text),
            std::string(Log::kExcerptBytes, 'a') + "... [cut, 104097 bytes in all]");
}

TEST(LogExcerptTest, CutNeverSplitsACharacter) {
  // A three-byte euro sign straddles the bound: it goes whole.
  std::string text = std::string(Log::kExcerptBytes - 1, 'a') + "\xe2\x82\xac" + "tail";
  // One byte of the euro sign would still fit, but all three go, so the kept part is one byte
  // short of the bound.
  EXPECT_EQ(Log::Excerpt(text), std::string(Log::kExcerptBytes - 1, 'a') + "... [cut, " +
                                    std::to_string(text.size()) + " bytes in all]");
}

}  // namespace
}  // namespace pourly
