/*
 * Shows through the object's own active flag; visible also depends on its parents.
 */
#include "platform/ui/panel.hpp"

#include "platform/scene/game_object.hpp"

void Panel::Show() { gameObject().SetActive(true); }
void Panel::Hide() { gameObject().SetActive(false); }
bool Panel::visible() const { return gameObject().activeInHierarchy(); }
