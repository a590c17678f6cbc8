/*
 * Works out screen rectangles for UI objects by placing each one inside its parent in reference
 * pixels and scaling to screen pixels last. Collect walks down from the root canvases and fills a
 * flat list in draw order, which PanelOpen and HitButton then read. ScreenRect goes the other way,
 * climbing from a single object to its nearest canvas, and takes no safe insets into account.
 */
#include "platform/ui/ui_layout.hpp"

#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>

namespace {
Rect Scaled(const Rect& r, float s) { return {r.position * s, r.size * s}; }

// The canvas rectangle in its own reference pixels.
Rect CanvasRect(const Canvas& c, Vec2 screen) { return {Vec2(0), c.Size(screen)}; }

// Reference-pixel rectangle of `go` and the canvas scale it is drawn at.
Rect ReferenceRect(const GameObject& go, Vec2 screen, float& scale) {
  // A canvas ends the climb and sets the scale for everything below it; its own UiRect plays no
  // part.
  if (auto* canvas = go.GetComponent<Canvas>()) {
    scale = canvas->ScaleFactor(screen);
    return CanvasRect(*canvas, screen);
  }
  Rect parent;
  if (Transform* p = go.transform().parent()) {
    parent = ReferenceRect(p->gameObject(), screen, scale);
  } else {
    Canvas fallback;
    scale = fallback.ScaleFactor(screen);
    parent = CanvasRect(fallback, screen);
  }
  return UiLayout::Place(go.GetComponent<UiRect>(), parent);
}

void CollectTree(GameObject& go, const Rect& parentRef, float scale, Vec2 origin, std::vector<UiElement>& out) {
  // Returning here drops the whole subtree, so children of an inactive object need no check of
  // their own.
  if (!go.activeSelf() || go.pendingRemoval()) return;
  Rect ref = UiLayout::Place(go.GetComponent<UiRect>(), parentRef);
  Rect screen = Scaled(ref, scale);
  // The origin is added after scaling and only to the screen copy; children are placed from `ref`,
  // which stays in canvas units, so the shift is not applied twice.
  screen.position += origin;
  out.push_back({&go, screen, scale});
  for (Transform* c : go.transform().children()) CollectTree(c->gameObject(), ref, scale, origin, out);
}

bool Usable(float v) { return std::isfinite(v) && v >= 0; }
}  // namespace

Rect UiLayout::Place(const UiRect* r, const Rect& parent) {
  if (!r) return parent;
  Vec2 lo = parent.position + parent.size * r->anchorMin;
  Vec2 hi = parent.position + parent.size * r->anchorMax;
  // Stretched over a 540 wide parent with a margin of 10, the span is 540 and the size -20, giving
  // 520; the centre pivot lands at 270, so the left edge is at 10. A negative result is cut to 0.
  Vec2 size = glm::max(hi - lo + r->size, Vec2(0));
  Vec2 anchorPoint = lo + (hi - lo) * r->pivot;
  return {anchorPoint + r->offset - size * r->pivot, size};
}

Rect UiLayout::ScreenRect(const GameObject& go, Vec2 screen) {
  float scale = 1;
  Rect ref = ReferenceRect(go, screen, scale);
  return Scaled(ref, scale);
}

Rect UiLayout::SafeArea(Vec2 screen, SafeInsets in) {
  const Rect whole{Vec2(0), screen};
  if (!Usable(in.left) || !Usable(in.top) || !Usable(in.right) || !Usable(in.bottom)) return whole;
  const Vec2 size(screen.x - in.left - in.right, screen.y - in.top - in.bottom);
  // Insets of 300 and 250 on a height of 1000 leave 450, below the half, so they are ignored.
  // Written as a negated test so that a NaN size also returns the whole screen.
  if (!(size.x >= screen.x * 0.5f && size.y >= screen.y * 0.5f)) return whole;
  return {{in.left, in.top}, size};
}

bool UiLayout::PanelOpen(const std::vector<UiElement>& elements) {
  for (const UiElement& e : elements)
    if (auto* p = e.object->GetComponent<Panel>(); p && p->enabled) return true;
  return false;
}

void UiLayout::Collect(const Scene& scene, Vec2 screen, std::vector<UiElement>& out, SafeInsets insets) {
  out.clear();
  const Rect safe = SafeArea(screen, insets);
  // Root canvases: the ones with no canvas above them. The scratch list is kept between
  // calls so that a steady frame allocates nothing; the stable sort keeps creation order.
  thread_local std::vector<Canvas*> roots;
  roots.clear();
  for (GameObject* go : scene.objects()) {
    auto* c = go->GetComponent<Canvas>();
    if (!c || !c->enabled) continue;
    bool nested = false;
    // Any canvas above counts here, even a disabled one, so disabling a root hides the canvases
    // nested in it as well.
    for (Transform* p = go->transform().parent(); p && !nested; p = p->parent())
      nested = p->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) {
    GameObject& go = c->gameObject();
    if (!go.activeInHierarchy() || go.pendingRemoval()) continue;
    float scale = c->ScaleFactor(safe.size);
    Rect ref = CanvasRect(*c, safe.size);
    Rect rect = Scaled(ref, scale);
    rect.position += safe.position;
    out.push_back({&go, rect, scale});
    for (Transform* child : go.transform().children())
      CollectTree(child->gameObject(), ref, scale, safe.position, out);
  }
}

Button* UiLayout::HitButton(const std::vector<UiElement>& elements, Vec2 pixel) {
  // Walks the draw order backwards so that the button drawn last wins. Buttons that are disabled
  // or not interactable are passed over, and one beneath them can still be hit.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    auto* b = it->object->GetComponent<Button>();
    if (b && b->enabled && b->interactable && it->rect.Contains(pixel)) return b;
  }
  return nullptr;
}
