/*
 * Carries answers from the device to their handlers through two queues, so that handlers run only
 * in the frame loop. A reply puts its answer in arrived_, BeforeUpdate moves it to due_, and
 * Deferred calls the handler. An answer that comes in after BeforeUpdate waits for the next
 * frame's pass.
 */
#include "platform/device/device_layer.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/device/desktop_device.h"

namespace pourly {

DeviceLayer::DeviceLayer()
    : device_(std::make_unique<DesktopDevice>()),
      arrived_(std::make_shared<std::vector<Pending>>()) {}

DeviceLayer::~DeviceLayer() = default;

DeviceLayer& DeviceLayer::Current() {
  return Engine::current().system<DeviceLayer>();
}

void DeviceLayer::SetDevice(std::unique_ptr<Device> device) {
  // A null device is ignored, which keeps device_ usable without null tests elsewhere.
  if (device) device_ = std::move(device);
}

void DeviceLayer::RequestAdvertisingIdentifier(Device::AdvertisingIdReply onAnswer) {
  // Held weakly: a reply that comes after the layer is gone finds no queue and drops its answer.
  std::weak_ptr<std::vector<Pending>> inbox = arrived_;
  device_->RequestAdvertisingIdentifier(
      [inbox, onAnswer = std::move(onAnswer)](const AdvertisingIdAnswer& answer) {
        if (auto queue = inbox.lock()) queue->push_back({onAnswer, answer});
      });
}

void DeviceLayer::BeforeUpdate() {
  // What arrived before this frame is handled in this frame's deferred work.
  for (auto& p : *arrived_) due_.push_back(std::move(p));
  arrived_->clear();
}

void DeviceLayer::Deferred() {
  // The batch is taken out first, so the loop runs over a local list that no handler can reach.
  auto due = std::move(due_);
  due_.clear();
  for (auto& p : due) {
    if (!p.onAnswer) continue;
    // Caught per handler, so one that throws does not keep the rest of the batch from running.
    try {
      p.onAnswer(p.answer);
    } catch (const std::exception& e) {
      Log::Error(std::string("device: the advertising-identifier handler failed: ") + e.what());
    } catch (...) {
      Log::Error("device: the advertising-identifier handler failed with an unknown error");
    }
  }
}

}  // namespace pourly
