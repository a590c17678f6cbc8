#pragma once
// A pressable UI element. The host hit-tests pointer presses against buttons first; a press
// and release over the same button calls every `onClick` action in order. The look comes
// from the Image (or Panel) on the same object, darkened and shrunk a little while pressed.
#include "platform/scene/component.hpp"

#include <functional>
#include <vector>

class Button : public Component {
 public:
  std::vector<std::function<void()>> onClick;
  /// A button that is not interactable ignores the pointer (presses fall through).
  bool interactable = true;

  /// Set by the host while the pointer that pressed it is held down over it.
  bool pressed = false;

  /// Runs the onClick actions in order. Actions may deactivate or remove this button's
  /// object (a panel closing itself): the list is copied first.
  void Click();
};
