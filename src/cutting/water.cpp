/*
 * Removes the object its relay holds, first putting a splash above it. Awake looks up the relay
 * and sound player that DestroyObj then uses; without a relay or object nothing happens.
 */
#include "cutting/water.hpp"

#include "cutting/action_on_collision.hpp"
#include "feedback/audio_holder.hpp"
#include "platform/scene/scene.hpp"

void Water::Awake() {
  ac = GetComponent<ActionOnCollision>();
  ah = scene().FindObjectOfType<AudioHolder>();
}

void Water::DestroyObj() {
  ActionOnCollision* relay = ac.get();
  GameObject* other = relay ? relay->colliderObject.get() : nullptr;
  if (!other) return;
  if (GameObject* splash = splashPrefab.get()) {
    if (AudioHolder* h = ah.get()) h->PlaySound(AudioHolder::SFX::Drop, false);
    GameObject& s = scene().Instantiate(*splash, other->transform().position() + Vec3(0, 1, 0),
                                        splash->transform().localRotation());
    s.transform().SetLocalScale(Vec3(1.5f));
  }
  // Comes last, since the splash takes its position from this object.
  scene().Destroy(*other);
}
