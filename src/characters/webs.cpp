// Webs: a character throws one at another, it flies on an arc and freezes its victim for a
// few counted-down seconds.
#include "characters/control_move.hpp"
#include "characters/play_bezier.hpp"
#include "characters/web.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/tween/tweening.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/world_text.hpp"

#include <fmt/format.h>

namespace {
void Remove(Ref<GameObject>& go) {
  if (GameObject* g = go.get()) g->scene().Destroy(*g);
  go = nullptr;
}

// Whatever a freeze routine shows goes with it, however the routine ends: by running out,
// by a newer freeze, or with its character.
struct ShownDuringFreeze {
  Ref<GameObject> countdown, web;
  ~ShownDuringFreeze() {
    Remove(countdown);
    Remove(web);
  }
};

void Show(const Ref<GameObject>& countdown, int n) {
  if (GameObject* c = countdown.get())
    if (auto* text = c->GetComponent<WorldText>()) text->text = fmt::format("{}", n);
}
}  // namespace

void ControlMove::ThrowWeb(GameObject& targetTrans) {
  if (!enableMove) return;
  if (webCount <= 0) {
    if (!useNPC) Refuse(webTxt);
    return;
  }
  GameObject* prefab = webPrefab.get();
  PlayBezier* runner = PlayBezier::Of(scene());
  if (!prefab || !runner) {
    Debug::Log("{0}: no web thrown: {1}", gameObject(), prefab ? "the scene has no flight runner" : "no web template");
    return;
  }
  webCount -= 1;
  if (!useNPC)
    if (Text* t = webTxt.get()) t->text = fmt::format("x {}", webCount);

  const Transform& tmpl = prefab->transform();
  GameObject& web = scene().Instantiate(*prefab, transform().position(), tmpl.rotation());
  Transform& w = web.transform();
  w.SetLocalScale(tmpl.localScale() * 0.2f);
  // Facing the target, then laid flat: pitch 90, yaw and roll kept.
  w.LookAt(targetTrans.transform().position());
  Vec3 facing = w.eulerAngles();
  w.SetEulerAngles({90, facing.y, facing.z});
  Tweening::Scale(w, tmpl.localScale(), 0.5f).SetEase(Ease::InSine);
  runner->AddAnim(web, targetTrans, 3, 2);
  Debug::Log("{0} throws a web at {1}", gameObject(), targetTrans);
}

void ControlMove::ThrowWebAtMe() {
  for (ControlMove* c : scene().FindObjectsOfType<ControlMove>())
    if (!c->useNPC) {
      if (c != this) c->ThrowWeb(gameObject());
      return;
    }
}

void ControlMove::Freeze(Web& web) {
  freezeRemain = web.freezeTime;
  if (ct->Running()) {
    ct->Stop();
    Remove(count);
    Remove(webObj);
  }
  // Started directly, so that its first step runs now.
  ct = StartCoroutine(FreezeCoroutine(web));
}

Routine ControlMove::FreezeCoroutine(Web& web) {
  webObj = &web.gameObject();
  Camera* camera = cam ? cam.get() : Camera::main();
  Quat facing = camera ? camera->transform().rotation() : Rotation::identity;
  if (GameObject* tmpl = countDownPrefab.get())
    count = &scene().Instantiate(*tmpl, transform().position() + Vectors::up * 2.5f, facing);
  else
    count = nullptr;
  ShownDuringFreeze shown{count, webObj};
  Show(count, freezeRemain);
  Debug::Log("{0} frozen for {1} s", gameObject(), freezeRemain);
  int n = freezeRemain;
  enableMove = false;
  while (n > 0) {
    Show(count, n);
    freezeRemain -= 1;
    co_await WaitSeconds{1};
    n -= 1;
  }
  enableMove = true;
  freezeRemain = 0;
  Remove(count);
  Remove(webObj);
}
