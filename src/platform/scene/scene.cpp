/*
 * Owns the objects and carries them from creation through Awake, Start and Update to removal.
 * While building_ is above zero Awake is held back, so a tree can be put together completely
 * before its components run. Removal marks and retires objects first and parks their memory in the
 * graveyards, which ProcessRemovals empties after the requested removals. The order_ and
 * components_ lists hold plain pointers into that memory, so they must be swept before it is
 * freed.
 */
#include "platform/scene/scene.hpp"

#include <algorithm>

namespace {
Scene* g_current = nullptr;

void Subtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* c : go.transform().children()) Subtree(c->gameObject(), out);
}
}  // namespace

Scene::Scene() {
  // A scene made while another is current does not take over until MakeCurrent is called.
  if (!g_current) g_current = this;
}

Scene::~Scene() {
  Clear();
  if (g_current == this) g_current = nullptr;
}

void Scene::Clear() {
  // Through the normal path, so components free what they hold.
  std::vector<GameObject*> roots;
  for (auto& o : owned_)
    if (o && !o->transform().parent()) roots.push_back(o.get());
  for (GameObject* go : roots) RemoveNow(*go);
  pendingRemoval_.clear();
  FreeGraveyard();
}

Scene& Scene::Current() {
  if (!g_current) throw std::logic_error("no current scene");
  return *g_current;
}
Scene* Scene::CurrentOrNull() { return g_current; }
void Scene::MakeCurrent() { g_current = this; }

void Scene::Register(GameObject* go) {
  go->serial_ = nextSerial_++;
  // Templates get a serial too but stay out of order_, which is what keeps them out of the Find
  // methods and Build's Awake pass.
  if (!go->isTemplate_) order_.push_back(go);
}

GameObject& Scene::CreateObject(std::string name) {
  owned_.push_back(std::make_unique<GameObject>(*this, std::move(name), false));
  Register(owned_.back().get());
  return *owned_.back();
}

GameObject& Scene::CreateTemplate(std::string name) {
  owned_.push_back(std::make_unique<GameObject>(*this, std::move(name), true));
  Register(owned_.back().get());
  return *owned_.back();
}

void Scene::ComponentAdded(Component* c) {
  components_.push_back(c);
  // During a build or on an inactive object the component stays unawoken, and a later AwakeTree
  // picks it up.
  if (building_ == 0 && c->owner_->activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
  }
}

void Scene::AwakeTree(GameObject& go) {
  if (building_ > 0 || go.isTemplate_ || go.removing_ || !go.activeInHierarchy()) return;
  // Walks by index because an Awake may add components and move the vector's storage. The awoken_
  // flag is set before each call, so a nested walk cannot wake the same component twice.
  for (std::size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (c->awoken_ || c->removing_) continue;
    c->awoken_ = true;
    c->Awake();
    // An Awake may remove its own object, in which case neither its remaining components nor its
    // children are woken.
    if (go.removing_) return;
  }
  // Copy: an Awake may re-parent or create children.
  auto children = go.transform().children();
  for (Transform* t : children) AwakeTree(t->gameObject());
}

void Scene::NotifyDeactivated(GameObject& go) {
  // A copy, so that a listener may add or remove listeners during the call without breaking the
  // loop.
  auto listeners = listeners_;
  for (Listener* l : listeners) l->OnDeactivated(go);
}

void Scene::AddListener(Listener* l) { listeners_.push_back(l); }
void Scene::RemoveListener(Listener* l) { listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end()); }

GameObject& Scene::CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                             std::vector<GameObject*>& created) {
  owned_.push_back(std::make_unique<GameObject>(*this, src.name, false));
  // Stays valid while deeper calls grow owned_, since the vector holds pointers and the object
  // itself does not move.
  GameObject& go = *owned_.back();
  Register(&go);
  created.push_back(&go);
  go.tag = src.tag;
  go.layer = src.layer;
  go.active_ = src.active_;
  go.transform_.localPosition_ = src.transform_.localPosition_;
  go.transform_.localRotation_ = src.transform_.localRotation_;
  go.transform_.localScale_ = src.transform_.localScale_;
  if (parent) {
    // Linked directly rather than through SetParent, so the local placement copied above is kept
    // as it is.
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
  }
  // Each original is paired with its copy, for the object, its transform and its components, so
  // OnCloned can look up counterparts.
  map.Add(&src, &go);
  map.Add(&src.transform_, &go.transform_);
  for (auto& c : src.components_) {
    if (c->removing_) continue;
    auto copy = c->Clone();
    map.Add(c.get(), copy.get());
    go.Attach(std::move(copy));
  }
  for (Transform* child : src.transform_.children_) CloneTree(child->gameObject(), &go.transform_, map, created);
  return go;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  std::vector<GameObject*> created;
  ++building_;
  GameObject& root = CloneTree(original, parent, map, created);
  // Runs only once the whole tree is copied, when the map holds the pairs for parents, children
  // and siblings alike.
  for (GameObject* go : created)
    for (auto& c : go->components_) c->OnCloned(map);
  --building_;
  // Inside a Build the counter is still above zero here, so this returns at once and Build's own
  // pass wakes the copy.
  AwakeTree(root);
  return root;
}

GameObject& Scene::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  CloneMap map;
  std::vector<GameObject*> created;
  ++building_;
  GameObject& root = CloneTree(original, parent, map, created);
  // Placed before OnCloned and Awake, so both see the final position and rotation.
  root.transform().SetPositionAndRotation(position, rotation);
  for (GameObject* go : created)
    for (auto& c : go->components_) c->OnCloned(map);
  --building_;
  AwakeTree(root);
  return root;
}

void Scene::Destroy(GameObject& go) {
  if (go.removing_ || go.pendingDestroy_) return;
  go.pendingDestroy_ = true;
  // The id is kept beside the pointer because the object may be gone, and its memory freed, by the
  // time the request is handled.
  pendingRemoval_.push_back({&go, go.instanceId()});
}

void Scene::Destroy(Component& c) {
  if (c.removing_ || c.pendingDestroy_) return;
  c.pendingDestroy_ = true;
  pendingRemoval_.push_back({&c, c.instanceId()});
}

void Scene::DestroyImmediate(GameObject& go) {
  if (go.removing_) return;
  RemoveNow(go);
  Compact();
}

void Scene::DestroyImmediate(Component& c) {
  if (c.removing_) return;
  RemoveNow(c);
  Compact();
}

void Scene::DontDestroyOnLoad(GameObject& go) { go.transform().root()->gameObject().keepOnReload_ = true; }

void Scene::RemoveNow(Component& c) {
  if (c.removing_) return;
  // Set before OnDestroy, so a request from there to remove this component again does nothing.
  // Retire comes after it, so Refs to the component still resolve while OnDestroy runs.
  c.removing_ = true;
  if (c.awoken_) c.OnDestroy();
  c.Retire();
  GameObject& go = *c.owner_;
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != go.components_.end()) {
    componentGraveyard_.push_back(std::move(*it));
    go.components_.erase(it);
  }
}

void Scene::RemoveNow(GameObject& root) {
  if (root.removing_) return;
  std::vector<GameObject*> tree;
  Subtree(root, tree);
  // The whole tree is marked before any outside code runs, so listeners and OnDestroy methods that
  // try to remove part of it again have no effect.
  for (GameObject* go : tree) go->removing_ = true;
  auto listeners = listeners_;
  for (GameObject* go : tree)
    for (Listener* l : listeners) l->OnRemoving(*go);
  for (GameObject* go : tree)
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->removing_) continue;
      c->removing_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  // Retiring waits until the OnDestroy calls above are done, so components can still reach each
  // other through Refs while they clean up.
  for (GameObject* go : tree) {
    for (auto& c : go->components_) c->Retire();
    go->transform_.Retire();
    go->Retire();
  }
  // Only the root is unlinked; the links inside the removed tree stay in place until its memory is
  // freed.
  root.transform_.DetachFromParent();
  for (GameObject* go : tree) {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == go; });
    if (it != owned_.end()) {
      graveyard_.push_back(std::move(*it));  // the slot is compacted later
    }
  }
  needsCompact_ = true;
}

void Scene::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(owned_, [](const std::unique_ptr<GameObject>& p) { return !p; });
  // Reads the flag through the pointer, so this has to happen while removed objects still sit in
  // the graveyard.
  std::erase_if(order_, [](GameObject* go) { return go->removing_; });
  std::erase_if(components_, [](Component* c) { return c->removing_; });
}

void Scene::FreeGraveyard() {
  Compact();
  // Components removed alone were erased from their object's list but may still sit in
  // the update list until now.
  std::erase_if(components_, [](Component* c) { return c->removing_; });
  componentGraveyard_.clear();
  graveyard_.clear();
}

void Scene::RunStarts() {
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // A component passed over here is not marked as started, so it gets its Start on a later pass
    // once it is enabled and active.
    if (c->removing_ || !c->awoken_ || c->started_ || !c->enabled || !c->owner_->activeInHierarchy()) continue;
    c->started_ = true;
    c->Start();
  }
}

void Scene::RunUpdates() {
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->removing_ || !c->started_ || !c->enabled || !c->owner_->activeInHierarchy()) continue;
    c->Update();
  }
}

void Scene::ProcessRemovals() {
  // Repeats because an OnDestroy may ask for more removals; those land in the emptied list and are
  // handled in the next round of the same call.
  while (!pendingRemoval_.empty()) {
    auto batch = std::move(pendingRemoval_);
    pendingRemoval_.clear();
    for (auto& [obj, id] : batch) {
      // Tested before obj is touched. A component whose object was removed earlier in the batch is
      // already gone and is skipped.
      if (!ObjectRegistry::Alive(id)) continue;
      if (auto* go = dynamic_cast<GameObject*>(obj))
        RemoveNow(*go);
      else if (auto* c = dynamic_cast<Component*>(obj))
        RemoveNow(*c);
    }
  }
  FreeGraveyard();
  if (reloadPending_) {
    // Cleared before building, so a ReloadScene call made by the builder or an Awake holds until
    // the next ProcessRemovals.
    reloadPending_ = false;
    UnloadForReload();
    if (builder_) Build(builder_);
  }
}

void Scene::UnloadForReload() {
  std::vector<GameObject*> roots;
  // Walks owned_ rather than order_, so templates are unloaded as well.
  for (auto& o : owned_)
    if (o && !o->transform().parent() && !o->keepOnReload_) roots.push_back(o.get());
  for (GameObject* go : roots) RemoveNow(*go);
  FreeGraveyard();
}

void Scene::Build(Builder builder) {
  builder_ = std::move(builder);
  ++building_;
  builder_(*this);
  --building_;
  ++loadCount_;
  // A copy, since an Awake may create objects and grow order_. One may also remove a later root,
  // hence the alive test. Kept objects are visited again, but components already awoken are
  // skipped.
  auto roots = order_;
  for (GameObject* go : roots)
    if (!go->transform().parent() && go->alive()) AwakeTree(*go);
}

void Scene::ReloadScene() { reloadPending_ = true; }

GameObject* Scene::Find(std::string_view nameOrPath) const {
  std::size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* go : order_)
      if (!go->transform().parent() && go->name == rootName && go->activeInHierarchy()) {
        // For "Root/Child/Leaf" this searches "Child/Leaf" below Root. If that fails, the loop
        // goes on to the next root of the same name.
        Transform* t = go->transform().Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    return nullptr;
  }
  // Without a slash an object at any depth can match, and the earliest created one wins.
  for (GameObject* go : order_)
    if (go->name == nameOrPath && go->activeInHierarchy() && !go->removing_) return go;
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (GameObject* go : order_)
    if (go->tag == tag && go->activeInHierarchy() && !go->removing_) return go;
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* go : order_)
    if (go->tag == tag && go->activeInHierarchy() && !go->removing_) out.push_back(go);
  return out;
}
