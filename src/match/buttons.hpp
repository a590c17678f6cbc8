#pragma once
#include "platform/scene/component.hpp"

/// Handlers the panels' buttons are bound to.
class Buttons : public Component {
 public:
  /// Restarts the level (the stored level decides which).
  void Reload();
  void Pause();
  void Resume();
  /// Switches off the nearest canvas above the button.
  void ExitCanvas();
};
