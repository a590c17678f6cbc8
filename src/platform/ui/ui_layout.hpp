#pragma once
// Lays out the UI trees of a scene for a screen size and finds the button under a pointer.
// Plain arithmetic over the scene: hosts draw and hit-test from the same element list.
#include "platform/ui/rect.hpp"

#include <vector>

class Button;
class Canvas;
class GameObject;
class Scene;
class UiRect;

/// Screen pixels at each edge that the UI keeps clear of (a phone's notch, rounded corners,
/// the home bar): root canvases are laid out in what is left.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

/// One laid-out UI object: its rectangle in screen pixels (y down) and the pixels per
/// reference pixel of its canvas.
struct UiElement {
  GameObject* object = nullptr;
  Rect rect;
  float scale = 1;
};

class UiLayout {
 public:
  /// The rectangle, in the parent's reference pixels, of an element placed by `r` inside
  /// `parent`; with no UiRect the element fills its parent.
  static Rect Place(const UiRect* r, const Rect& parent);
  /// Screen rectangle of one object, laid out through its parents up to the nearest
  /// canvas (objects under no canvas are laid out on a default 540 x 960 one).
  static Rect ScreenRect(const GameObject& go, Vec2 screen);
  /// Every active object of every active root canvas, in draw order: canvases by
  /// sortingOrder (ties in creation order), then each tree depth-first in child order, a
  /// parent before its children. `out` is cleared and refilled (its capacity is reused).
  /// Canvases fill the screen inside `insets` (insets that leave too little are ignored).
  static void Collect(const Scene& scene, Vec2 screen, std::vector<UiElement>& out, SafeInsets insets = {});
  /// The safe rectangle `insets` leave of `screen`; the whole screen when they leave less
  /// than half of it either way or are not numbers.
  static Rect SafeArea(Vec2 screen, SafeInsets insets);
  /// True when an active panel is among `elements`: the floating joystick is not drawn then.
  static bool PanelOpen(const std::vector<UiElement>& elements);
  /// The topmost active, interactable button whose rectangle contains `pixel`, or null.
  static Button* HitButton(const std::vector<UiElement>& elements, Vec2 pixel);
};
