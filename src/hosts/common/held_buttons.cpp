/*
 * Tracks which pointer holds which button, from Press until Release, Cancel or ReleaseAll drops
 * the entry. Release only queues a click; TakeClicks hands it out later.
 */
#include "hosts/common/held_buttons.hpp"

#include "platform/ui/button.hpp"

#include "platform/scene/game_object.hpp"

bool HeldButtons::Press(long pointer, Vec2 pixel, const std::vector<UiElement>* ui) {
  Button* b = ui ? UiLayout::HitButton(*ui, pixel) : nullptr;
  if (!b) return false;
  b->pressed = true;
  held_.push_back({pointer, Ref<Button>(b)});
  return true;
}

bool HeldButtons::Release(long pointer, Vec2 pixel, const std::vector<UiElement>* ui) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->pointer != pointer) continue;
    // The button may be gone by now; the entry is still removed and the pointer still counts as
    // having held one.
    if (Button* b = it->button.get()) {
      b->pressed = false;
      if (ui && UiLayout::HitButton(*ui, pixel) == b) clicks_.push_back(it->button);
    }
    held_.erase(it);
    return true;
  }
  return false;
}

bool HeldButtons::Cancel(long pointer) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->pointer != pointer) continue;
    if (Button* b = it->button.get()) b->pressed = false;
    held_.erase(it);
    return true;
  }
  return false;
}

// Clicks already queued stay queued.
void HeldButtons::ReleaseAll() {
  for (Held& h : held_)
    if (Button* b = h.button.get()) b->pressed = false;
  held_.clear();
}

bool HeldButtons::Clickable(const Button& b) { return b.interactable && b.gameObject().activeInHierarchy(); }
