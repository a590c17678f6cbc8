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
  static void Collect(const Scene& scene, Vec2 screen, std::vector<UiElement>& out);
  /// The topmost active, interactable button whose rectangle contains `pixel`, or null.
  static Button* HitButton(const std::vector<UiElement>& elements, Vec2 pixel);
};
