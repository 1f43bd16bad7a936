#include "platform/settings.h"

#include <gtest/gtest.h>

#include <map>

namespace pourly::testing {
namespace {

EnvironmentLookup FakeEnv(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(SettingsTest, CompiledDefaultsAreHttps) {
  Settings s;
  for (const std::string& url :
       {s.BACKEND_BASE_URL, s.IP_LOOKUP_BASE_URL, s.DEVICE_REGISTRY_BASE_URL})
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

TEST(SettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverTheDefaults) {
  auto env = FakeEnv({{"POURLY_BACKEND_URL", "https://env.test/"},
                      {"POURLY_IP_LOOKUP_URL", "http://ip.env.test:8080"},
                      {"POURLY_DEVICE_REGISTRY_URL", ""}});
  ServiceOverrides o = ReadServiceOverrides("http://flag.test//", "", "", env);
  EXPECT_EQ(o.backend, "http://flag.test");
  EXPECT_EQ(o.ipLookup, "http://ip.env.test:8080");
  EXPECT_EQ(o.deviceRegistry, std::nullopt) << "an empty variable counts as unset";

  Settings s;
  ApplyServiceOverrides(s, o);
  EXPECT_EQ(s.BACKEND_BASE_URL, "http://flag.test");
  EXPECT_EQ(s.IP_LOOKUP_BASE_URL, "http://ip.env.test:8080");
  EXPECT_EQ(s.DEVICE_REGISTRY_BASE_URL, Settings::kDefaultDeviceRegistryUrl);

  ServiceOverrides fromEnv = ReadServiceOverrides("", "", "", env);
  EXPECT_EQ(fromEnv.backend, "https://env.test");
}

TEST(SettingsTest, BadAddressesNameTheirSource) {
  struct Case {
    const char* value;
    const char* why;
  };
  const Case cases[] = {
      {"ftp://files.test", "expected an http:// or https:// address"},
      {"api.pourly.game", "expected an http:// or https:// address"},
      {"https://", "expected a host"},
      {"https:///path", "expected a host"},
      {"https://api.test/a b", "white space"},
      {"https://api.test/?x=1", "no query or fragment"},
      {"https://user:secret@api.test", "no user name or password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      ReadServiceOverrides("", "", "", FakeEnv({{"POURLY_DEVICE_REGISTRY_URL", c.value}}));
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("POURLY_DEVICE_REGISTRY_URL: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
      EXPECT_NE(message.find(c.value), std::string::npos) << message;
    }
  }
  EXPECT_THROW(ReadServiceOverrides("ftp://x", "", "", FakeEnv({})), SettingsError);
}

}  // namespace
}  // namespace pourly::testing
