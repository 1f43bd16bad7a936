/*
 * Checks the routes that tell a caller its address and record device ids, over HTTP and against
 * each kind of store. Requests go through the fixture's client, and the stored result is then read
 * from the store itself, so an answer and its effect are checked separately. Answers are also
 * passed through the backend_text cutting functions, which depend on their exact bytes. The last
 * test stops the server before it reads the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/backend_text.h"
#include "platform/net/form_encoding.h"
#include "server_fixture.h"

namespace pourly::server {
namespace {

class IdentityRoutesTest : public StoreServerTest {
 protected:
  // The radio_id is fixed, so only the device id differs between calls.
  httplib::Result Register(const std::string& deviceId) {
    return PostForm("/store-device-id",
                    EncodeForm({{"radio_id", "9999"}, {"device_id", deviceId}}));
  }
  std::int64_t Registrations(const std::string& deviceId) {
    return OpenStore()->DeviceRegistrations(deviceId);
  }
};

POURLY_ON_EVERY_STORE(IdentityRoutesTest);

TEST_P(IdentityRoutesTest, IpAnswerIsCompactAndCutsToTheCallersAddress) {
  const auto res = client_->Get("/ipAddress");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"ip":"127.0.0.1"})");
  EXPECT_EQ(backend_text::CutIpLookupAnswer(res->body), "127.0.0.1");
}

TEST_P(IdentityRoutesTest, RegistrationStoresOneRowPerIdAndAnswersTheAddress) {
  const std::string id = "38400000-8cf0-11bd-b23e-10b96e40000d";
  const auto first = Register(id);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  // Without braces the answer ends in a single quote mark, where the lookup's ends in a quote mark
  // and a brace.
  EXPECT_EQ(first->body, R"("ip":"127.0.0.1")");
  // The registration handler cuts one character less at the end than the IP
  // lookup: the answer is shaped so that the cut is the address exactly.
  EXPECT_EQ(backend_text::CutRegistrationAnswer(first->body), "127.0.0.1");
  EXPECT_EQ(Registrations(id), 1);
  ASSERT_TRUE(Register(id));
  // Registering the same id again is counted again, not merged with the first.
  EXPECT_EQ(Registrations(id), 2);
}

TEST_P(IdentityRoutesTest, EmptyIdStillLearnsTheAddressButStoresNothing) {
  const auto res = Register("");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(backend_text::CutRegistrationAnswer(res->body), "127.0.0.1");
  EXPECT_EQ(Registrations(""), 0);
}

TEST_P(IdentityRoutesTest, QuotesInAnIdAreStoredAsText) {
  // The quote would end an SQL text literal if the id were pasted into a statement. The later
  // "plain" registration shows that the table still takes rows.
  const std::string id = "x'); DROP TABLE devices;--";
  ASSERT_TRUE(Register(id));
  EXPECT_EQ(Registrations(id), 1);
  ASSERT_TRUE(Register("plain"));
  EXPECT_EQ(Registrations("plain"), 1);
}

TEST_P(IdentityRoutesTest, BadRegistrationsAre400) {
  const std::string cases[] = {
      "radio_id=9999",  // no device_id
      "device_id=abc",  // no radio_id
      EncodeForm({{"radio_id", "9999"}, {"device_id", std::string(129, 'a')}}),
      EncodeForm({{"radio_id", "9999"}, {"device_id", "a\nb"}}),
  };
  for (const std::string& body : cases) {
    const auto res = PostForm("/store-device-id", body);
    ASSERT_TRUE(res) << body;
    EXPECT_EQ(res->status, 400) << body;
  }
}

TEST_P(IdentityRoutesTest, LogHasOneLinePerRequestAndNoIdentifiers) {
  const std::string id = "38400000-8cf0-11bd-b23e-10b96e40000d";
  ASSERT_TRUE(Register(id));
  ASSERT_TRUE(client_->Get("/ipAddress"));
  ASSERT_TRUE(client_->Get("/vast/regular?device_id=" + id));
  // "%0A" decodes to a newline, which would start a forged log line if written raw; the log shows
  // it as \x0a.
  ASSERT_TRUE(client_->Get("/a%0Afake line"));
  server_->Stop();  // every line is written once the server has stopped
  const auto lines = LogLines();
  // A line is written after its reply, so requests on separate connections may log in
  // either order.
  EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                         "pourly-server: POST /store-device-id 200 127.0.0.1",
                         "pourly-server: GET /ipAddress 200 127.0.0.1",
                         "pourly-server: GET /vast/regular 200 127.0.0.1 ad=regular vast=1 mp3=0",
                         "pourly-server: GET /a\\x0afake line 404 127.0.0.1"));
  // These are the id's first eight characters. The id was sent once in a body and once in a query,
  // and neither may reach the log.
  for (const auto& line : lines) EXPECT_EQ(line.find("38400000"), std::string::npos) << line;
}

}  // namespace
}  // namespace pourly::server
