// The services template that the launch scene brings, from the game's own assets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_hooks.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/net/http_client.h"
#include "platform/sdk/internal/desktop_push_sdk.h"
#include "platform/sdk/sdk_layer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "services/device_offline.h"
#include "services/devlogger.h"
#include "services/fb_manager.h"
#include "settings/settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace pourly::testing {
namespace {

class ServicesTemplateTest : public EngineTest {
 protected:
  ServicesTemplateTest() {
    RegisterGameTypes();
    HttpClient::SetCurrent(&client_);
    // Nobody answers there: the first probe fails.
    engine().data<Settings>().CONNECTIVITY_PROBE_URL = closed_.url("/generate_204");
  }
  ~ServicesTemplateTest() override { HttpClient::SetCurrent(nullptr); }

  GameObject& Create() { return *engine().Instantiate(*engine().Resource("Services")); }
  static GameObject& Child(GameObject& root, const char* path) {
    Transform* t = &root.transform();
    for (std::string_view rest = path; !rest.empty();) {
      const auto slash = rest.find('/');
      t = t->Find(rest.substr(0, slash));
      if (!t) throw std::runtime_error(std::string("no ") + path);
      rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    }
    return t->gameObject();
  }
  // The operation a button's first onClick entry reaches, as the UI would call it.
  static std::string Target(GameObject& button) {
    const ButtonCall& call = button.GetComponent<Button>()->onClick.at(0);
    EXPECT_TRUE(call.target) << call.targetPath;
    const TypeInfo* type = TypeRegistry::Find(call.component);
    EXPECT_TRUE(type && type->operation(call.operation)) << call.component << "." << call.operation;
    return call.target->name() + "." + call.component + "." + call.operation;
  }

  HttpClient client_;
  ClosedLoopbackPort closed_;
};

TEST_F(ServicesTemplateTest, TheOfflineOverlayCoversTheScreenAboveEveryCanvas) {
  GameObject& services = Create();
  DeviceOffline* check = DeviceOffline::kept();
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(services.isKept());
  EXPECT_EQ(check->gameObject().GetComponent<Canvas>()->sortOrder, 999);
  EXPECT_FALSE(check->OfflinePanel->activeSelf());

  for (int i = 0; i < 20000 && !check->offline(); ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(check->OfflinePanel->activeInHierarchy());
  EXPECT_TRUE(check->OfflineBox->activeInHierarchy());
  EXPECT_FALSE(check->RestartBox->activeInHierarchy());
  GameObject& panel = *check->OfflinePanel;
  EXPECT_EQ(Child(panel, "OfflineBox/Message").GetComponent<Text>()->text,
            "No connection \u2014 waiting for the network\u2026");
  EXPECT_EQ(Child(panel, "Shade").GetComponent<UiElement>()->size, (Vec2{1080, 1920}));
  EXPECT_EQ(Target(Child(panel, "RestartBox/Restart")), "Connectivity.DeviceOffline.RestartGame");
}

TEST_F(ServicesTemplateTest, TheDeveloperLogsButtonIsThereWithTheLogClosedAndTheSdksStart) {
  GameObject& services = Create();
  ASSERT_NE(Devlogger::kept(), nullptr);
  EXPECT_TRUE(Devlogger::kept()->gameObject().activeInHierarchy());
  EXPECT_TRUE(Child(services, "DevLog/Toggle").activeInHierarchy());
  EXPECT_FALSE(Devlogger::kept()->msg->gameObject().activeInHierarchy());
  EXPECT_EQ(Target(Child(services, "DevLog/Toggle")), "DevLog.Devlogger.ToggleLogger");
  EXPECT_NE(FB_Manager::instance.get(), nullptr);
  Frame();
  auto& push = dynamic_cast<DesktopPushSdk&>(engine().system<SdkLayer>().push());
  EXPECT_EQ(push.appId(), Settings::kDefaultPushAppId);
  EXPECT_TRUE(engine().system<SdkLayer>().social().IsInitialized());
}

TEST_F(ServicesTemplateTest, InDeveloperModeTheLogStartsOpen) {
  engine().data<Settings>().DEVELOPER_MODE = true;
  GameObject& services = Create();
  Frame();
  Devlogger& logger = *Devlogger::kept();
  EXPECT_TRUE(logger.msg->gameObject().activeInHierarchy()) << "open at first";
  EXPECT_EQ(logger.buttonText->text, "Close Log");
  Child(services, "DevLog/Toggle").GetComponent<Button>()->Click();
  EXPECT_FALSE(logger.msg->gameObject().activeInHierarchy());
  EXPECT_EQ(logger.buttonText->text, "Open Log");
}

}  // namespace
}  // namespace pourly::testing
