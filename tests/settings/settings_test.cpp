#include "settings/settings.h"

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
  EXPECT_THROW(ReadServiceOverrides("", "http://ip.test:abc", "", FakeEnv({})), SettingsError);
}

TEST(SettingsTest, TheRunsOtherSettingsFollowTheSameOrder) {
  Settings defaults;
  EXPECT_EQ(defaults.CONNECTIVITY_PROBE_URL.rfind("http://", 0), 0u) << "a plain HTTP probe";
  EXPECT_FALSE(defaults.PUSH_APP_ID.empty());
  EXPECT_FALSE(defaults.DEVELOPER_MODE);

  auto env = FakeEnv({{"POURLY_CONNECTIVITY_PROBE_URL", "http://env.test/ok"},
                      {"POURLY_PUSH_APP_ID", "env-app"},
                      {"POURLY_DEV", "1"}});
  RunOverrides fromEnv = ReadRunOverrides("", "", false, env);
  EXPECT_EQ(fromEnv.probeUrl, "http://env.test/ok");
  EXPECT_EQ(fromEnv.pushAppId, "env-app");
  EXPECT_EQ(fromEnv.developerMode, true);

  // A probe address keeps its path, trailing slash and query as given.
  RunOverrides fromFlags = ReadRunOverrides("http://flag.test/probe/?x=1", "flag-app", false,
                                            FakeEnv({{"POURLY_DEV", "0"}}));
  EXPECT_EQ(fromFlags.probeUrl, "http://flag.test/probe/?x=1");
  EXPECT_EQ(fromFlags.pushAppId, "flag-app");
  EXPECT_EQ(fromFlags.developerMode, false);
  EXPECT_EQ(ReadRunOverrides("", "", true, FakeEnv({{"POURLY_DEV", "0"}})).developerMode, true)
      << "--dev wins";

  Settings s;
  ApplyRunOverrides(s, fromEnv);
  EXPECT_EQ(s.CONNECTIVITY_PROBE_URL, "http://env.test/ok");
  EXPECT_EQ(s.PUSH_APP_ID, "env-app");
  EXPECT_TRUE(s.DEVELOPER_MODE);
  Settings untouched;
  ApplyRunOverrides(untouched, ReadRunOverrides("", "", false, FakeEnv({{"POURLY_DEV", ""}})));
  EXPECT_EQ(untouched.CONNECTIVITY_PROBE_URL, Settings::kDefaultProbeUrl);
  EXPECT_EQ(untouched.PUSH_APP_ID, Settings::kDefaultPushAppId);
  EXPECT_FALSE(untouched.DEVELOPER_MODE);
}

TEST(SettingsTest, BadRunSettingsNameTheirSource) {
  struct Case {
    const char* variable;
    const char* value;
    const char* why;
  };
  const std::string tooLong(129, 'a');
  const Case cases[] = {
      {"POURLY_CONNECTIVITY_PROBE_URL", "probe.test/generate_204", "expected an http://"},
      {"POURLY_CONNECTIVITY_PROBE_URL", "http:///generate_204", "expected a host"},
      {"POURLY_CONNECTIVITY_PROBE_URL", "http://a b.test/", "white space"},
      {"POURLY_CONNECTIVITY_PROBE_URL", "http://me:pw@probe.test/", "no user name or password"},
      {"POURLY_PUSH_APP_ID", "an id", "without white space"},
      {"POURLY_PUSH_APP_ID", tooLong.c_str(), "1 to 128 characters"},
      {"POURLY_DEV", "yes", "expected 1 or 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      ReadRunOverrides("", "", false, FakeEnv({{c.variable, c.value}}));
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(std::string(c.variable) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
  EXPECT_THROW(ReadRunOverrides("ftp://probe.test", "", false, FakeEnv({})), SettingsError);
  EXPECT_THROW(ReadRunOverrides("http://[::1/generate_204", "", false, FakeEnv({})), SettingsError);
}

}  // namespace
}  // namespace pourly::testing
