#pragma once
// Class-wide state: what a class keeps for a whole run rather than per object (a kept
// `instance`, its static events and their listeners, cached answers). Each class that keeps some
// registers here how to put it back as at the start of a run, beside the definitions of its
// fields; a session starts by resetting all of it, and so does every test, so no run sees what
// an earlier one in the same process left behind.
namespace pourly {

class ClassWideState {
 public:
  using Reset = void (*)();

  // Adds `reset` to the list. Returns true, so that a namespace-scope constant in the file that
  // defines the fields can register them before the program starts.
  static bool Register(Reset reset);
  // `value`, once `reset` is registered: for the definition of a private class-wide field,
  // whose initializer (and a lambda in it) may reach the class's private fields:
  //   Ref<Kept> Kept::instance = ClassWideState::Initial<Ref<Kept>>([] { instance = nullptr; });
  template <class T>
  static T Initial(Reset reset) {
    Register(reset);
    return T();
  }
  // Runs every registered reset, in the order they were registered.
  static void ResetAll();
};

}  // namespace pourly
