/*
 * Removes the object held by the collision relay found on the same game object. Awake looks up the
 * relay and the match services; DestroyObj does nothing when there is no relay or it holds no
 * object.
 */
#include "cutting/water.hpp"

#include "cutting/action_on_collision.hpp"
#include "feedback/audio_holder.hpp"
#include "lines/match_services.hpp"
#include "platform/scene/scene.hpp"

void Water::Awake() {
  ac = GetComponent<ActionOnCollision>();
  mg = scene().FindObjectOfType<MatchServices>();
}

void Water::DestroyObj() {
  ActionOnCollision* relay = ac.get();
  GameObject* other = relay ? relay->colliderObject.get() : nullptr;
  if (!other) return;
  // The sound depends on the template as well: without one the object goes silently.
  if (GameObject* splash = splashPrefab.get()) {
    if (MatchServices* m = mg.get())
      if (AudioHolder* h = m->ah.get()) h->PlaySound(AudioHolder::SFX::Drop, false);
    GameObject& s = scene().Instantiate(*splash, other->transform().position() + Vec3(0, 1, 0),
                                        splash->transform().localRotation());
    s.transform().SetLocalScale(Vec3(1.5f));
  }
  // Destroyed last, because the splash is placed from its position.
  scene().Destroy(*other);
}
