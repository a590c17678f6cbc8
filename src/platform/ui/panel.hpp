#pragma once
// A background for a group of UI elements (the win, fail and pause panels); its children
// draw over it. Showing and hiding the panel is activating its object.
#include "platform/scene/component.hpp"

class Panel : public Component {
 public:
  Color color{0, 0, 0, 0.6f};
  float cornerRadius = 24;

  void Show();
  void Hide();
  bool visible() const;
};
