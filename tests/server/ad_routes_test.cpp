/*
 * Runs the ad routes of a live local server and holds the answers to what the game makes of them.
 * A VAST document is fetched, the media URL is taken out of it the way the game does, and the
 * audio behind that URL is downloaded, decoded and compared with the shipped recording. The ads
 * mode and the audio folder are read when the server starts, so a test sets them first and then
 * restarts it. The request counts are read back from the server's log, which may lag behind the
 * answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "server/vast_document.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

// The game's own reading of a VAST reply, redone here so that the server is held to what
// the client does: the media URL is the text after the last "[" before the first ".mp3",
// when it starts with "http"; the reply is played when it holds "</VAST>" and that tag
// does not begin four characters after the first ">".
std::string MediaUrlAsTheGameReadsIt(const std::string& doc) {
  const auto end = doc.find(".mp3");
  if (end == std::string::npos) return "";
  const std::string piece = doc.substr(0, end + 4);
  const auto bracket = piece.rfind('[');
  if (bracket == std::string::npos || piece.compare(bracket + 1, 4, "http") != 0) return "";
  return piece.substr(bracket + 1);
}

bool TheGameWouldPlay(const std::string& doc) {
  const auto close = doc.find("</VAST>");
  // A closing tag contains a ">", so once it is found the second search cannot fail.
  return close != std::string::npos && close != doc.find('>') + 4;
}

std::string ShippedAudio(const std::string& name) {
  // The source tree's server/ads, beside its assets.
  std::ifstream in(std::string(POURLY_ASSETS_DIR) + "/../server/ads/" + name + ".mp3",
                   std::ios::binary);
  // Read as raw bytes, to be compared with a reply's body byte for byte. A name that cannot be
  // opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class AdRoutesTest : public ServerTest {
 protected:
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Status(const std::string& path) {
    const auto res = client_->Get(path);
    // -1 stands for no answer at all, which no HTTP status can be mistaken for.
    return res ? res->status : -1;
  }
  void Restart(AdsMode mode) {
    // The mode must be set before the restart, which is when the server takes it up.
    adsMode_ = mode;
    RestartServer();
  }
  // The request's log line is written after its answer: wait for it.
  bool Logged(const std::string& line) {
    // Up to 200 tries 10 ms apart, about two seconds in all; it returns as soon as the line is
    // there.
    for (int i = 0; i < 200; ++i) {
      for (const auto& l : LogLines())
        if (l.find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(AdRoutesTest, EachVastDocumentNamesAPlayableMp3OnThisServer) {
  struct Case {
    const char* name;
    double seconds;
  };
  for (const Case c : {Case{"regular", 6.0}, Case{"reward", 10.0}}) {
    SCOPED_TRACE(c.name);
    const auto vast = client_->Get(std::string("/vast/") + c.name + "?ua=x&ip=1.2.3.4&cb=77");
    ASSERT_TRUE(vast);
    ASSERT_EQ(vast->status, 200);
    EXPECT_EQ(vast->get_header_value("Content-Type"), "application/xml");
    const std::string& doc = vast->body;
    // Searching backwards from position 0 can only match at the very start, which is where an XML
    // declaration has to be.
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("<VAST version=\"3.0\">"), std::string::npos);
    EXPECT_EQ(Count(doc, "<InLine>"), 1u);
    EXPECT_EQ(Count(doc, "<Linear>"), 1u);
    EXPECT_EQ(Count(doc, "<MediaFile "), 1u);
    EXPECT_NE(doc.find("type=\"audio/mpeg\""), std::string::npos);
    EXPECT_TRUE(TheGameWouldPlay(doc));

    const std::string url = MediaUrlAsTheGameReadsIt(doc);
    EXPECT_EQ(url, Base() + "/ads/" + c.name + ".mp3");
    // The game's reading ignores the elements around the URL, so this checks that it also stands
    // where an ordinary VAST reader looks, in CDATA inside the MediaFile.
    EXPECT_NE(doc.find("<![CDATA[" + url + "]]></MediaFile>"), std::string::npos);

    // client_ is already bound to the server, so only the path after the base is requested.
    const auto mp3 = client_->Get(url.substr(Base().size()));
    ASSERT_TRUE(mp3);
    ASSERT_EQ(mp3->status, 200);
    EXPECT_EQ(mp3->get_header_value("Content-Type"), "audio/mpeg");
    EXPECT_EQ(mp3->body, ShippedAudio(c.name));
    auto clip = AudioClip::FromMp3Bytes(mp3->body);
    ASSERT_TRUE(clip->valid());
    EXPECT_EQ(clip->format(), AudioFormat::Mp3);
    EXPECT_NEAR(clip->length(), c.seconds, 0.3);
    EXPECT_LT(mp3->body.size(), 64u * 1024) << "small: mono, low bitrate";
    // The document's Duration is the audio's, to the second.
    const int whole = static_cast<int>(std::lround(clip->length()));
    char duration[32];
    // The length is rounded to whole seconds and padded to two digits: about 6 seconds gives
    // 00:00:06. The minutes are fixed at 00, so this form holds only for ads shorter than a
    // minute.
    std::snprintf(duration, sizeof duration, "<Duration>00:00:%02d</Duration>", whole);
    EXPECT_NE(doc.find(duration), std::string::npos) << doc;
  }
}

// The media URL repeats the request's Host, port included, so a client that came by another name
// can fetch the audio by that name too.
TEST_F(AdRoutesTest, TheMediaUrlFollowsThePlainHostTheClientUsed) {
  const auto viaName = client_->Get("/vast/reward", {{"Host", "ads.example:8443"}});
  ASSERT_TRUE(viaName);
  EXPECT_EQ(MediaUrlAsTheGameReadsIt(viaName->body), "http://ads.example:8443/ads/reward.mp3");
  // This Host holds "]]>", which would end the CDATA section early and put its own markup into the
  // document. The server uses its own address instead.
  const auto forged = client_->Get("/vast/reward", {{"Host", "x]]></MediaFile><a href=\"y"}});
  ASSERT_TRUE(forged);
  EXPECT_EQ(MediaUrlAsTheGameReadsIt(forged->body), Base() + "/ads/reward.mp3");
}

// Empty still answers 200, but with a document that has no media URL, and the audio stays
// available. None answers 404 for both, while the rest of the server works as before.
TEST_F(AdRoutesTest, TheThreeModes) {
  struct Case {
    AdsMode mode;
    int vast, mp3;
  };
  for (const Case c : {Case{AdsMode::Normal, 200, 200}, Case{AdsMode::Empty, 200, 200},
                       Case{AdsMode::None, 404, 404}}) {
    Restart(c.mode);
    SCOPED_TRACE(static_cast<int>(c.mode));
    for (const char* name : {"regular", "reward"}) {
      const auto vast = client_->Get(std::string("/vast/") + name);
      ASSERT_TRUE(vast);
      EXPECT_EQ(vast->status, c.vast) << name;
      if (c.mode == AdsMode::Empty) {
        EXPECT_EQ(vast->body, kEmptyVast);
        EXPECT_EQ(MediaUrlAsTheGameReadsIt(vast->body), "");
      }
      EXPECT_EQ(Status(std::string("/ads/") + name + ".mp3"), c.mp3) << name;
    }
    EXPECT_EQ(Status("/video_games/production/29"), 200) << "only the ads change";
  }
}

// Names are matched whole and by case, so "Regular", "regular.MP3" and a trailing slash all miss.
// Paths with dots or encoded slashes get a 404 even where they would lead to a shipped recording.
TEST_F(AdRoutesTest, OnlyTheShippedNamesAreServed) {
  for (const char* path :
       {"/vast/", "/vast/other", "/vast/Regular", "/vast/regular/x", "/vast/regular.mp3", "/ads/",
        "/ads/regular", "/ads/other.mp3", "/ads/regular.MP3", "/ads/regular.mp3.mp3",
        "/ads/sub/regular.mp3", "/ads/..%2fads%2fregular.mp3", "/ads/%2e%2e/regular.mp3",
        "/ads/../server/ads/regular.mp3", "/ads/regular.mp3/"}) {
    EXPECT_EQ(Status(path), 404) << path;
  }
  // The path is one that GET answers, so the 404 comes from the method alone.
  const auto post = client_->Post("/vast/regular", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 404);
}

// Each ad has its own pair of counts, printed as they stand after the request: reward starts at 1
// although regular is already at 2. The query is left out of the logged path, so a changing cb
// value still counts towards the same ad.
TEST_F(AdRoutesTest, TheLogLineCountsEachAdsRequestsAndDownloads) {
  ASSERT_EQ(Status("/vast/regular"), 200);
  ASSERT_TRUE(Logged("GET /vast/regular 200 127.0.0.1 ad=regular vast=1 mp3=0"));
  ASSERT_EQ(Status("/vast/regular?cb=2"), 200);
  ASSERT_TRUE(Logged("GET /vast/regular 200 127.0.0.1 ad=regular vast=2 mp3=0"));
  ASSERT_EQ(Status("/ads/regular.mp3"), 200);
  ASSERT_TRUE(Logged("GET /ads/regular.mp3 200 127.0.0.1 ad=regular vast=2 mp3=1"));
  ASSERT_EQ(Status("/vast/reward"), 200);
  ASSERT_TRUE(Logged("GET /vast/reward 200 127.0.0.1 ad=reward vast=1 mp3=0"));
  ASSERT_EQ(Status("/vast/nothing"), 404);
  ASSERT_TRUE(Logged("GET /vast/nothing 404 127.0.0.1"));
  // A name that is no ad gets a plain line without counts.
  for (const auto& line : LogLines()) {
    if (line.find("/vast/nothing") != std::string::npos) {
      EXPECT_EQ(line.find("ad="), std::string::npos) << line;
    }
  }

  // A request the server turns away still counts as asked for; only a download served counts.
  Restart(AdsMode::None);
  // The restart began the counts again, so reward is back at vast=1 although it was asked for
  // before.
  ASSERT_EQ(Status("/vast/reward"), 404);
  ASSERT_TRUE(Logged("GET /vast/reward 404 127.0.0.1 ad=reward vast=1 mp3=0"));
  ASSERT_EQ(Status("/ads/reward.mp3"), 404);
  ASSERT_TRUE(Logged("GET /ads/reward.mp3 404 127.0.0.1 ad=reward vast=1 mp3=0"));
}

TEST_F(AdRoutesTest, MissingAudioIsAServerErrorThatNamesTheFile) {
  // The folder does not exist, yet the server starts and still sends the VAST document, which does
  // not need the audio. Only the download fails, with 500 and not 404 because the name is a known
  // one, and it adds nothing to the mp3 count.
  adsDir_ = (dir_ / "no-ads").string();
  RestartServer();
  EXPECT_EQ(Status("/vast/regular"), 200);
  EXPECT_EQ(Status("/ads/regular.mp3"), 500);
  EXPECT_TRUE(Logged("no-ads/regular.mp3"));
  EXPECT_TRUE(Logged("GET /ads/regular.mp3 500 127.0.0.1 ad=regular vast=1 mp3=0"));
}

}  // namespace
}  // namespace pourly::server
