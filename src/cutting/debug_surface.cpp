/*
 * Puts a numbered label at each point of a loop, so that the order of the points can be read in
 * the scene, and gathers the labels under one returned root.
 */
#include "cutting/debug_surface.hpp"

#include "platform/scene/scene.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/world_text.hpp"

#include <string>

namespace Utils {
GameObject& DebugSurface(const std::vector<Vec3>& linePoses, const GameObject& txtPrefab) {
  Scene& scene = Scene::Current();
  GameObject& root = scene.CreateObject("DebugSurface");
  for (std::size_t i = 0; i < linePoses.size(); ++i) {
    GameObject& label = scene.Instantiate(txtPrefab, linePoses[i], txtPrefab.transform().rotation());
    label.transform().SetParent(&root.transform());
    // The template may carry either kind of text; whichever is present gets the number.
    if (auto* t = label.GetComponent<WorldText>()) t->text = std::to_string(i);
    if (auto* t = label.GetComponent<Text>()) t->text = std::to_string(i);
  }
  return root;
}
}  // namespace Utils
