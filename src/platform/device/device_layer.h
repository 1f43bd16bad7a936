#pragma once
// The engine's door to the phone services: holds the platform's Device and delivers its
// asynchronous answers inside the frame loop, like HTTP answers.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/device/device.h"

namespace pourly {

class DeviceLayer : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kBeforeUpdate | kDeferred, frame_rank::kDevice};
  // A desktop device without a data directory until the host hands in the real one.
  DeviceLayer();
  ~DeviceLayer() override;

  // The running engine's layer.
  static DeviceLayer& Current();

  Device& device() { return *device_; }
  void SetDevice(std::unique_ptr<Device> device);

  // Asks the platform for the advertising identifier. The answer is handled at the earliest
  // in the deferred work of the next frame, never inside this call; an error raised by
  // `onAnswer` is logged.
  void RequestAdvertisingIdentifier(Device::AdvertisingIdReply onAnswer);

  void BeforeUpdate() override;
  void Deferred() override;

 private:
  struct Pending {
    Device::AdvertisingIdReply onAnswer;
    AdvertisingIdAnswer answer;
  };
  std::unique_ptr<Device> device_;
  // Shared with the replies in flight, which may outlive the layer on some platforms.
  std::shared_ptr<std::vector<Pending>> arrived_;
  std::vector<Pending> due_;
};

}  // namespace pourly
