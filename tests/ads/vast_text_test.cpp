// The plain text rules of the ads: the media URL in a VAST document, the empty-reply rule and
// the ad-tag placeholders.
#include "ads/vast_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace pourly::ad_text {
namespace {

// One document and what the search must make of it; an empty url means that no media URL is found.
struct UrlCase {
  const char* name;
  std::string xml;
  std::string url;
  std::vector<std::string> invalid;  // the pieces logged as invalid, in order
};

TEST(VastText, FindsTheMediaUrl) {
  const std::string media = "<MediaFile type=\"audio/mpeg\"><![CDATA[";
  const std::vector<UrlCase> cases = {
      {"a CDATA section",
       media + "http://a.test/ad.mp3]]></MediaFile>",
       "http://a.test/ad.mp3",
       {}},
      {"a blank before the URL", media + " https://a.test/ad.mp3]]>", " https://a.test/ad.mp3", {}},
      {"a query after the extension",
       media + "http://a.test/ad.mp3?x=1&y=2]]>",
       "http://a.test/ad.mp3",
       {}},
      {"the second piece qualifies",
       "<Impression>x.mp3</Impression>" + media + "http://a.test/b.mp3]]>",
       "http://a.test/b.mp3",
       {"<Impression>x.mp3"}},
      {"a bracket right before the extension",
       "<![CDATA[.mp3]]>" + media + "http://a.test/c.mp3]]>",
       "http://a.test/c.mp3",
       {"<![CDATA[.mp3"}},
      {"no extension", "<VAST version=\"3.0\"></VAST>", "", {"<VAST version=\"3.0\"></VAST>"}},
      {"an upper-case extension",
       media + "http://a.test/ad.MP3]]>",
       "",
       {media + "http://a.test/ad.MP3]]>"}},
      {"a bracket three characters from the end", "[htt.mp3 tail", "", {"[htt.mp3", " tail"}},
      {"a URL outside CDATA after a bracket that opens other text",
       "<a>[http://x.test/</a><b>y.mp3</b>",
       "http://x.test/</a><b>y.mp3",
       {}},
      {"several MediaFiles: the first MP3 wins",
       "<MediaFile type=\"audio/ogg\"><![CDATA[http://a.test/ad.ogg]]></MediaFile>" + media +
           "http://a.test/one.mp3]]></MediaFile>" + media + "http://a.test/two.mp3]]></MediaFile>",
       "http://a.test/one.mp3",
       {}},
      {"CRLF line ends, a declaration and tracking URLs",
       "<?xml "
       "version=\"1.0\"?>\r\n<VAST>\r\n<Tracking><![CDATA[http://t.test/start]]></Tracking>\r\n" +
           media + "http://a.test/ad.mp3]]>\r\n</VAST>\r\n",
       "http://a.test/ad.mp3",
       {}},
      {"a URL on a line of its own inside CDATA",
       media + "\r\nhttp://a.test/ad.mp3\r\n]]>",
       "",
       {media + "\r\nhttp://a.test/ad.mp3", "\r\n]]>"}},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> invalid;
    // Each reported piece is copied into a string, because a string_view does not own its text.
    EXPECT_EQ(FindMp3Url(c.xml, [&](std::string_view p) { invalid.emplace_back(p); }), c.url);
    // When a URL is found the rest is not looked at; otherwise the remainder is logged last.
    std::vector<std::string> expected = c.invalid;
    if (!c.url.empty()) expected.resize(c.invalid.size());
    EXPECT_EQ(invalid, expected);
  }
}

TEST(VastText, AnEmptyVastReplyHoldsNoAd) {
  struct Case {
    const char* text;
    // Zero-based offsets of the first ">" and of the closing tag, -1 when there is none.
    long firstGreater, vastClose;
    bool accepted;
  };
  // A reply is refused when it has no closing tag or when that tag starts exactly four characters
  // after the first ">". With three blanks in "<VAST>   </VAST>" the offsets are 5 and 9, so it is
  // refused; two blanks give 8 and four give 10, and both pass. Behind an XML declaration the
  // offsets are 20 and 30, so the same blank body passes.
  const Case cases[] = {
      {"<VAST>   </VAST>", 5, 9, false},  // the closing tag four characters after the first ">"
      {"<VAST>  </VAST>", 5, 8, true},
      {"<VAST>    </VAST>", 5, 10, true},
      {"<VAST></VAST>", 5, 6, true},  // passed on: the player finds no media in it
      {"<VAST version=\"3.0\"><Ad/>", 19, -1, false},
      {"", -1, -1, false},
      {"abc</VAST>", 9, 3, true},  // the first ">" can be the closing tag's own
      {"<?xml version=\"1.0\"?><VAST>   </VAST>", 20, 30, true},  // the declaration's ">" counts
      {"<?xml?>   </VAST>", 6, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const VastReplyCheck check = CheckVastReply(c.text);
    EXPECT_EQ(check.firstGreater, c.firstGreater);
    EXPECT_EQ(check.vastClose, c.vastClose);
    EXPECT_EQ(check.accepted, c.accepted);
  }
}

TEST(VastText, PlaceholdersAreFilledInOrder) {
  int asked = 0;
  // The generator numbers its values, so the filled text shows which call a value came from and
  // the counter shows how many calls were made.
  AdTagValues values{"Pourly%2F1.0", "203.0.113.7", "3f2b8c1e-0000-4000-8000-00000000abcd",
                     [&] { return "cb" + std::to_string(++asked); }};
  struct Case {
    std::string tag, filled;
    int cacheBusters;
  };
  // One fill asks for a single cache-buster and uses it in each {CB}, hence cb1 twice in the third
  // case. A tag without {CB} does not ask at all.
  const Case cases[] = {
      {"http://a.test/v?ua={UA}&ip={IP}&cb={CB}&id={ADVERTISERID}",
       "http://a.test/"
       "v?ua=Pourly%2F1.0&ip=203.0.113.7&cb=cb1&id=3f2b8c1e-0000-4000-8000-00000000abcd",
       1},
      {"http://a.test/plain", "http://a.test/plain", 0},
      {"{IP}/{IP}?c={CB}&d={CB}", "203.0.113.7/203.0.113.7?c=cb1&d=cb1", 1},
      {"{ip}{Cb}", "{ip}{Cb}", 0},  // exact case only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Starts the numbering again, so each case can expect cb1.
    asked = 0;
    EXPECT_EQ(FillAdTag(c.tag, values), c.filled);
    EXPECT_EQ(asked, c.cacheBusters);
  }
  // A fresh cache-buster on every fill.
  EXPECT_NE(FillAdTag("{CB}", values), FillAdTag("{CB}", values));
}

TEST(VastText, OutsideValuesCannotChangeWhatTheTagUrlDoes) {
  // The address and the identifier are percent-encoded with lower-case hex digits. Unencoded, the
  // "&" in the address would begin a parameter of its own and the "#" would cut off the rest of
  // the query. The user agent goes in as it is: encoding it again would turn "%20" into "%2520".
  AdTagValues values{"a%20b", "1.2.3.4\"&x=1#", "id/../?&=", nullptr};
  EXPECT_EQ(FillAdTag("u={UA}&ip={IP}&id={ADVERTISERID}&cb={CB}", values),
            "u=a%20b&ip=1.2.3.4%22%26x%3d1%23&id=id%2f..%2f%3f%26%3d&cb=")
      << "the user agent is escaped already; an unset value fills in nothing";
  values = {std::nullopt, std::nullopt, std::nullopt, nullptr};
  EXPECT_EQ(FillAdTag("{UA}{IP}{ADVERTISERID}", values), "");
  // The colons of an IPv6 address are encoded too, each as "%3a".
  values.ip = "2001:db8::1";
  EXPECT_EQ(FillAdTag("{IP}", values), "2001%3adb8%3a%3a1");
}

}  // namespace
}  // namespace pourly::ad_text
