#pragma once
// The on-screen developer log: a label that shows what is written to it and a button that
// shows or hides the label. The first copy is kept across scene loads and is the only one, so
// the button stays on screen for the whole run, in a corner where it covers no control. In
// developer mode (--dev, POURLY_DEV=1) the run starts with the log shown.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace pourly {

template <class T>
class Describer;

class Devlogger : public Behaviour {
 public:
  static void Describe(Describer<Devlogger>& d);

  Ref<Text> msg;
  Ref<Text> buttonText;

  void Awake() override;
  // In developer mode, shows the log.
  void Start() override;

  // Writes to the kept instance's label: appended with no separator, or replacing its text.
  // While there is no label to write to, the text goes to the platform log instead, so a
  // message written before the overlay exists is not lost.
  static void Log(const std::string& text, bool append);
  // The toggle button's operation, always on the kept instance's labels.
  void ToggleLogger();

  static Devlogger* kept() { return instance.get(); }

 private:
  static Ref<Devlogger> instance;
};

}  // namespace pourly
