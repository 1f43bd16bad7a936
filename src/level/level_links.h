#pragma once
// Where the level controller reaches the ad flow, which lives in another folder
// and may be missing from a build. The ad components fill these links in for the
// running engine when they become `instance` (in their Awake), for example:
//
//   Engine::current().system<LevelLinks>().confirmAdPanel = [] {
//     return SetupForMergingAP::instance ? SetupForMergingAP::instance->ConfirmShowAdPanel.get()
//                                        : nullptr;
//   };
//
// An empty link, or one that gives no object, reads as "no such panel", so a
// level plays on its own.
#include <functional>

#include "platform/core/engine.h"

namespace pourly {

class LevelLinks : public Subsystem {
 public:
  // SetupForMergingAP.instance.ConfirmShowAdPanel: the hint confirmation panel.
  std::function<GameObject*()> confirmAdPanel;
  // AudioAdPlayer.instance.audioAdPanel: the panel shown while an ad plays.
  std::function<GameObject*()> audioAdPanel;

  // Either panel object is active in the scene.
  bool AdPanelShown() const {
    for (auto* link : {&confirmAdPanel, &audioAdPanel})
      if (*link)
        if (GameObject* panel = (*link)(); panel && panel->activeInHierarchy()) return true;
    return false;
  }
};

}  // namespace pourly
