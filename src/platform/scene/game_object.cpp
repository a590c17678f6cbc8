/*
 * Ties an object's active flag and component list to its scene. Activity is worked out on demand
 * by walking up the parents, so switching one object off reaches its descendants without touching
 * their own flags. Attaching and activating notify the scene, except on templates, which only
 * record the change.
 */
#include "platform/scene/game_object.hpp"

#include "platform/scene/scene.hpp"

#include <fmt/format.h>

#include <stdexcept>

GameObject::GameObject(Scene& scene, std::string name, bool isTemplate)
    : name(std::move(name)), scene_(&scene), transform_(*this), isTemplate_(isTemplate) {}

GameObject::~GameObject() {
  // Children are owned by the scene, not by their parent: unhook both directions.
  for (Transform* c : transform_.children_) c->parent_ = nullptr;
  transform_.DetachFromParent();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (active_ == value) return;
  // Activity is read before and after because the flag alone doesn't decide it: under an inactive
  // parent both readings are false and the scene hears nothing.
  bool wasActive = activeInHierarchy();
  active_ = value;
  bool nowActive = activeInHierarchy();
  if (isTemplate_) return;
  if (!wasActive && nowActive) scene_->AwakeTree(*this);
  if (wasActive && !nowActive) scene_->NotifyDeactivated(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Set before the scene is told, since transform() and scene() dereference it.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (!isTemplate_) scene_->ComponentAdded(raw);
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

std::string LogText(const GameObject& go) { return fmt::format("{}#{}", go.name, go.serial()); }

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
bool Component::isActiveAndEnabled() const { return enabled && owner_->activeInHierarchy() && !removing_; }

std::unique_ptr<Component> Component::Clone() const {
  if (!cloner_)
    throw std::logic_error(fmt::format("component on {} cannot be copied: give it a copy constructor or Clone()",
                                       LogText(*owner_)));
  auto copy = cloner_(*this);
  // Repeated because a handwritten copy constructor may leave its base default-constructed, and
  // the copy must stay clonable.
  copy->cloner_ = cloner_;
  return copy;
}
