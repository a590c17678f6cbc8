#pragma once
// The scene: owns every object (and the templates kept beside it), runs the component
// phases of the frame, removes objects at the end of the frame and rebuilds itself on reload.
#include "platform/scene/game_object.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Scene {
 public:
  using Builder = std::function<void(Scene&)>;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene's name (screenshots are named after it); its builder sets it.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// The scene game code runs in. Set by the engine (or a test) with MakeCurrent.
  static Scene& Current();
  static Scene* CurrentOrNull();
  void MakeCurrent();

  /// New object at the scene root, active.
  GameObject& CreateObject(std::string name = "GameObject");
  /// New template: kept outside the scene, never updated or found, only cloned.
  GameObject& CreateTemplate(std::string name);
  /// Deep copy of `original` (a template or a scene object) placed at a world position and
  /// rotation, under `parent` when given. Awake runs on the copy before this returns.
  GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  /// Deep copy keeping the original's local placement.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

  /// Removal at the end of the frame (children go with their parent).
  void Destroy(GameObject& go);
  void Destroy(Component& c);
  /// Removal now: Refs answer gone and OnDestroy runs at once; memory is freed at frame end.
  void DestroyImmediate(GameObject& go);
  void DestroyImmediate(Component& c);

  /// Survives ReloadScene (roots only; a child goes with its root).
  void DontDestroyOnLoad(GameObject& go);

  /// Scene objects in creation order (removed ones excluded, templates excluded).
  const std::vector<GameObject*>& objects() const { return order_; }
  /// First active object with this name; a path "Root/Child" walks the hierarchy.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// Components of type T on scene objects in creation order (active objects and enabled
  /// components unless includeInactive).
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : order_) {
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (auto& c : go->components())
        if (!c->removing_ && (includeInactive || c->enabled))
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// Calls fn for each component of type T as FindObjectsOfType lists them, without
  /// building a list (for per-frame counts).
  template <class T, class F>
  void ForEachObjectOfType(F&& fn, bool includeInactive = false) const {
    for (GameObject* go : order_) {
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (auto& c : go->components())
        if (!c->removing_ && (includeInactive || c->enabled))
          if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
    }
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* go : order_) {
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (auto& c : go->components())
        if (!c->removing_ && (includeInactive || c->enabled))
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  /// Builds the scene with `builder` now; Awake runs on all active objects once it returns,
  /// so builders may set component fields after AddComponent.
  void Build(Builder builder);
  /// Rebuilds the scene from the last builder at the end of the frame; kept objects stay.
  void ReloadScene();
  bool reloadPending() const { return reloadPending_; }
  int loadCount() const { return loadCount_; }

  /// Frame phases, called by the engine in this order.
  /// Removes everything (kept objects and templates too), running OnDestroy as usual.
  void Clear();

  void RunStarts();
  void RunUpdates();
  void ProcessRemovals();

  /// Observers of activation changes and removals (routines, physics, tweens).
  struct Listener {
    virtual ~Listener() = default;
    virtual void OnDeactivated(GameObject&) {}
    virtual void OnRemoving(GameObject&) {}
  };
  void AddListener(Listener* l);
  void RemoveListener(Listener* l);

 private:
  friend class GameObject;
  void Register(GameObject* go);
  void ComponentAdded(Component* c);
  void AwakeTree(GameObject& go);
  void NotifyDeactivated(GameObject& go);
  GameObject& CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                        std::vector<GameObject*>& created);
  void RemoveNow(GameObject& go);
  void RemoveNow(Component& c);
  void FreeGraveyard();
  void Compact();
  void UnloadForReload();

  std::vector<std::unique_ptr<GameObject>> owned_;  // scene objects and templates
  std::vector<GameObject*> order_;                  // scene objects in creation order
  std::vector<Component*> components_;              // scene components in creation order
  std::vector<std::pair<Object*, ObjectId>> pendingRemoval_;  // objects and components, in call order
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Listener*> listeners_;
  Builder builder_;
  std::string name_ = "Scene";
  unsigned nextSerial_ = 1;
  int building_ = 0;
  int loadCount_ = 0;
  bool reloadPending_ = false;
  bool needsCompact_ = false;
};
