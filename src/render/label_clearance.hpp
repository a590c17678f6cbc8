#pragma once
// World labels (the countdown over a frozen rider) follow their object across the screen
// and may drift under a button. They are moved the least distance that keeps them clear of
// every button and on the screen: under a button at the top edge, beside it at a side.
#include "platform/ui/rect.hpp"

#include <vector>

namespace LabelClearance {
/// Gap kept between a moved label and the button it was moved off, in pixels.
inline constexpr float kGap = 4;

/// The offset to add to `label` so that it overlaps none of `keepClear`, preferring the
/// shortest move that keeps it inside `screen`; zero when it overlaps nothing.
Vec2 Shift(const Rect& label, const std::vector<Rect>& keepClear, Vec2 screen);
}  // namespace LabelClearance
