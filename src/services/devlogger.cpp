/*
 * Keeps one log overlay for the run, writes text to its label and switches the label on and off.
 * Log and ToggleLogger reach the label through the static instance that Awake sets, so they work
 * on the kept copy whichever object they are called from.
 */
#include "services/devlogger.h"

#include "platform/core/class_wide.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "services/kept_instance.h"
#include "settings/settings.h"

namespace pourly {

Ref<Devlogger> Devlogger::instance =
    ClassWideState::Initial<Ref<Devlogger>>([] { instance = nullptr; });

void Devlogger::Describe(Describer<Devlogger>& d) {
  d.field("msg", &Devlogger::msg)
      .field("buttonText", &Devlogger::buttonText)
      .op("ToggleLogger", &Devlogger::ToggleLogger);
}

void Devlogger::Awake() {
  KeepFirstInstance(instance, *this);
}

void Devlogger::Start() {
  if (!Settings::Current().DEVELOPER_MODE) return;
  // Developer mode opens with the log shown, and the button says so.
  Text* label = msg.get();
  if (!label) return;
  label->gameObject().SetActive(true);
  // The caption follows activeInHierarchy rather than the flag just set: under an inactive parent
  // the label stays hidden and the button reads Open Log.
  if (Text* button = buttonText.get())
    button->text = label->gameObject().activeInHierarchy() ? "Close Log" : "Open Log";
}

void Devlogger::Log(const std::string& text, bool append) {
  Devlogger* logger = instance.get();
  Text* label = logger ? logger->msg.get() : nullptr;
  if (!label) {
    pourly::Log::Info("dev log: " + text);
    return;
  }
  // With "a" on the label, writing "b" gives "ab" when append is set and "b" when it is not.
  label->text = append ? label->text + text : text;
}

void Devlogger::ToggleLogger() {
  Devlogger* logger = instance.get();
  Text* label = logger ? logger->msg.get() : nullptr;
  if (!label) return;
  GameObject& shownObject = label->gameObject();
  shownObject.SetActive(!shownObject.activeInHierarchy());
  if (Text* button = logger->buttonText.get())
    button->text = shownObject.activeInHierarchy() ? "Close Log" : "Open Log";
}

}  // namespace pourly
