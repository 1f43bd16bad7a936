#pragma once
// The run-long services keep their first copy and drop every later one at its creation, so
// that a scene loaded again does not bring a second check, log or SDK reporter.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

// Makes `self` the kept instance, surviving scene loads; or, when another copy already is,
// destroys self's object at once and returns false.
template <class T>
bool KeepFirstInstance(Ref<T>& instance, T& self) {
  if (T* other = instance.get(); other && other != &self) {
    DestroyImmediate(&self.gameObject());
    return false;
  }
  instance = &self;
  DontDestroyOnLoad(&self.gameObject());
  return true;
}

}  // namespace pourly
