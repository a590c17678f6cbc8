#pragma once
// The on-screen buttons that pointers hold down, and the clicks they make: a button is
// clicked when the pointer that pressed it lets go over it.
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/ui_layout.hpp"

#include <utility>
#include <vector>

class HeldButtons {
 public:
  /// Presses the button of `ui` under `pixel` for `pointer`; false when there is none.
  bool Press(long pointer, Vec2 pixel, const std::vector<UiElement>* ui);
  /// Lets go of `pointer`'s button, a click when over it still; false when it held none.
  bool Release(long pointer, Vec2 pixel, const std::vector<UiElement>* ui);
  /// Lets go of `pointer`'s button without a click; false when it held none.
  bool Cancel(long pointer);
  /// Lets go of every button without a click.
  void ReleaseAll();
  /// Hands each click since the last call to `click`, for buttons still there, interactable
  /// and active when their turn comes (an earlier click may have changed that).
  template <class F>
  void TakeClicks(F click) {
    auto clicks = std::move(clicks_);
    clicks_.clear();
    for (auto& c : clicks)
      if (Button* b = c.get(); b && Clickable(*b)) click(*b);
  }

 private:
  static bool Clickable(const Button& b);
  struct Held {
    long pointer;
    Ref<Button> button;
  };
  std::vector<Held> held_;
  std::vector<Ref<Button>> clicks_;
};
