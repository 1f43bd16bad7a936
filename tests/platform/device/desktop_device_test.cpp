/*
 * Exercises DesktopDevice directly on scratch directories, then DeviceLayer inside a running
 * engine. The direct tests mostly point the device at files they wrote themselves and compare its
 * answers with what is, or ends up, on disk. The two halves pin opposite timing: DesktopDevice
 * calls its handler before the request returns, which AskOnce depends on, while DeviceLayer holds
 * the answer back until the next Frame().
 */
#include "platform/device/desktop_device.h"

#include <gtest/gtest.h>

#include <fstream>

#include "device_test_support.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"
#include "platform/device/internal/os_release.h"
#include "platform/device/random_uuid.h"
#include "support/engine_fixture.h"

namespace pourly::testing {
namespace {

// The handler writes into a local through a reference, so this works only while the device answers
// before RequestAdvertisingIdentifier returns. A later answer would write to a variable that is
// gone, and the caller would have got a default-made answer.
AdvertisingIdAnswer AskOnce(DesktopDevice& device) {
  AdvertisingIdAnswer out;
  device.RequestAdvertisingIdentifier([&](const AdvertisingIdAnswer& a) { out = a; });
  return out;
}

// Gives the first line without its newline, so an id compares equal whether or not the file ends
// in one. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST(DesktopDeviceTest, BuildVersionReportsTheHost) {
  ScratchDir dir;
  DesktopDeviceOptions options;
  // The scratch file is the sole candidate, so RELEASE is 12, without its quotes, whatever system
  // runs the test.
  options.osReleaseFiles = {dir.Write("os-release", "VERSION_ID=\"12\"\n")};
  DesktopDevice device(options);
  auto version = device.OpenBuildVersion();
  EXPECT_EQ(version->GetStaticStringField("RELEASE"), "12");
  EXPECT_EQ(version->GetStaticStringField("INCREMENTAL"), KernelRelease());
  EXPECT_EQ(version->GetStaticStringField("CODENAME"), "REL");
  EXPECT_EQ(version->GetStaticStringField("SDK"), "0");
  EXPECT_EQ(version->GetStaticStringField("BASE_OS"), "");
  EXPECT_EQ(version->GetStaticStringField("SECURITY_PATCH"), "");
  EXPECT_EQ(version->GetStaticIntField("SDK_INT"), 0);
  EXPECT_EQ(version->GetStaticIntField("PREVIEW_SDK_INT"), 0);
  // A field answers only to the getter of its own type: SDK_INT is not turned into text, nor
  // RELEASE into a number.
  EXPECT_THROW(version->GetStaticStringField("SDK_INT"), std::invalid_argument);
  EXPECT_THROW(version->GetStaticIntField("RELEASE"), std::invalid_argument);
  // Read anew each time: the handle does not cache.
  dir.Write("os-release", "VERSION_ID=13\n");
  EXPECT_EQ(version->GetStaticStringField("RELEASE"), "13");
}

TEST(DesktopDeviceTest, VersionNameIsTheProjectVersion) {
  EXPECT_EQ(DesktopDevice().VersionName(), POURLY_VERSION);
  // npos means that no character other than digits and dots was found; a version such as 1.2-beta
  // would fail here.
  EXPECT_EQ(std::string(POURLY_VERSION).find_first_not_of("0123456789."), std::string::npos);
}

TEST(DesktopDeviceTest, TheAdvertisingIdIsKeptInTheDataDirectory) {
  ScratchDir dir;
  // The test does not create "data" itself, so the device has to make the directory before it can
  // keep the id there.
  DesktopDevice first({.dataDir = dir.path() / "data"});
  AdvertisingIdAnswer a = AskOnce(first);
  EXPECT_TRUE(IsUuidText(a.advertisingId)) << a.advertisingId;
  EXPECT_TRUE(a.trackingEnabled);
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(FileText(dir.path() / "data" / "advertising_id"), a.advertisingId);
  EXPECT_EQ(AskOnce(first).advertisingId, a.advertisingId);

  // A second object on the same directory plays the part of a restart: it has to find the id in
  // the file.
  DesktopDevice next({.dataDir = dir.path() / "data"});
  EXPECT_EQ(AskOnce(next).advertisingId, a.advertisingId) << "the next run is the same device";

  // Rules out one id shared by the whole process: it belongs to the directory.
  DesktopDevice elsewhere({.dataDir = dir.path() / "other"});
  EXPECT_NE(AskOnce(elsewhere).advertisingId, a.advertisingId);
}

TEST(DesktopDeviceTest, ABadIdFileIsReplacedAndAnUnwritableOneStillAnswers) {
  ScratchDir dir;
  Log::SetEcho(false);
  {
    LogCapture log;
    // The text is no UUID, so the device makes a new id, writes it over the file and logs a single
    // error that names the path.
    dir.Write("advertising_id", "not-an-id\n");
    DesktopDevice device({.dataDir = dir.path()});
    std::string id = AskOnce(device).advertisingId;
    EXPECT_TRUE(IsUuidText(id));
    EXPECT_EQ(FileText(dir.path() / "advertising_id"), id);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find((dir.path() / "advertising_id").string()),
              std::string::npos);
  }
  {
    LogCapture log;
    auto blocker = dir.Write("a-file", "x");  // a file where the directory should be
    // No directory can be made beneath a regular file, so the id cannot be saved. The caller still
    // gets a valid id and an empty error; only the log tells that it will not last.
    DesktopDevice device({.dataDir = blocker / "data"});
    AdvertisingIdAnswer a = AskOnce(device);
    EXPECT_TRUE(IsUuidText(a.advertisingId));
    EXPECT_EQ(a.error, "");
    EXPECT_TRUE(log.containsPart("it lasts for this run only"));
  }
  Log::SetEcho(true);
}

// In the 8-4-4-4-12 layout, index 14 holds the version digit and index 19 the variant, which is 8,
// 9, a or b. The three refused texts are one digit short, have an underscore for the last hyphen,
// and end in a letter that is not hexadecimal.
TEST(RandomUuidTest, VersionFourTextsThatDiffer) {
  const std::string a = NewRandomUuid(), b = NewRandomUuid();
  EXPECT_TRUE(IsUuidText(a));
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsUuidText("3f2b8c1e-0000-4000-8000-00000000abc"));
  EXPECT_FALSE(IsUuidText("3f2b8c1e-0000-4000-8000_00000000abcd"));
  EXPECT_FALSE(IsUuidText("3f2b8c1e-0000-4000-8000-00000000abcg"));
}

class DeviceLayerTest : public EngineTest {};

TEST_F(DeviceLayerTest, TheAnswerComesInTheNextFrameNeverInsideTheRequest) {
  auto& layer = engine().system<DeviceLayer>();
  std::vector<std::string> answers;
  layer.RequestAdvertisingIdentifier(
      [&](const AdvertisingIdAnswer& a) { answers.push_back(a.advertisingId); });
  EXPECT_TRUE(answers.empty());
  Frame();
  ASSERT_EQ(answers.size(), 1u);

  // Asked during a frame's deferred work, after the frame began: answered in the frame after.
  layer.RequestAdvertisingIdentifier(
      [&](const AdvertisingIdAnswer& a) { answers.push_back(a.advertisingId); });
  layer.Deferred();
  EXPECT_EQ(answers.size(), 1u);
  Frame();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], answers[0]) << "one identifier per device";
}

TEST_F(DeviceLayerTest, AThrowingHandlerIsLoggedAndOthersStillRun) {
  LogCapture log;
  auto& layer = engine().system<DeviceLayer>();
  bool second = false;
  // The throwing handler is queued first, so the second can run only if the exception is caught
  // around the one handler and not around the whole batch.
  layer.RequestAdvertisingIdentifier(
      [](const AdvertisingIdAnswer&) { throw std::runtime_error("x"); });
  layer.RequestAdvertisingIdentifier([&](const AdvertisingIdAnswer&) { second = true; });
  Frame();
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.contains("device: the advertising-identifier handler failed: x"));
}

}  // namespace
}  // namespace pourly::testing
