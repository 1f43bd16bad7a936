/*
 * Checks how VERSION_ID is read out of os-release text, and how HostOsRelease chooses among
 * candidate files before it falls back to the kernel's release.
 */
#include "platform/device/internal/os_release.h"

#include <gtest/gtest.h>

#include "device_test_support.h"

namespace pourly::testing {
namespace {

TEST(OsReleaseTest, VersionIdIsReadTheWayTheFormatAllows) {
  struct Case {
    const char* text;
    std::optional<std::string> version;
  };
  // In the escaped case the outer blanks and the carriage return go first, then the quotes, and \"
  // inside them becomes a plain quote: a"b. An empty value counts as no version.
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "12"},
      {"VERSION_ID=22.04", "22.04"},
      {"VERSION_ID='3.19'\n", "3.19"},
      {"  VERSION_ID=\"a\\\"b\"  \r\n", "a\"b"},
      {"VERSION_ID=1\nVERSION_ID=2\n", "2"},
      {"PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\nID=debian\n", std::nullopt},
      {"VERSION_ID=\"\"\n", std::nullopt},
      {"# VERSION_ID=9\nXVERSION_ID=9\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(OsReleaseVersionId(c.text), c.version) << c.text;
}

TEST(OsReleaseTest, HostReleaseFallsBackToTheKernel) {
  ScratchDir dir;
  auto debian = dir.Write("debian", "ID=debian\nVERSION_ID=\"12\"\n");
  auto rolling = dir.Write("rolling", "ID=arch\n");
  EXPECT_EQ(HostOsRelease({dir.path() / "missing", debian}), "12");
  // The rolling file exists but has no VERSION_ID. The search ends there, so the 12 in the next
  // file is not used.
  EXPECT_EQ(HostOsRelease({rolling, debian}), KernelRelease()) << "the first file found decides";
  EXPECT_EQ(HostOsRelease({}), KernelRelease());
  EXPECT_FALSE(KernelRelease().empty());
}

}  // namespace
}  // namespace pourly::testing
