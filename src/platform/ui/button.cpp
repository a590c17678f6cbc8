/*
 * Runs the click actions, skipping empty ones, which would throw if called.
 */
#include "platform/ui/button.hpp"

void Button::Click() {
  auto actions = onClick;
  for (auto& a : actions)
    if (a) a();
}
