/*
 * Mirrors the scene's colliders, rigidbodies and character movers into a Bullet world, steps that
 * world and answers ray, sweep and overlap queries against it. A scene object with registered
 * components has one Record, whose Entries own the Bullet objects and their shapes; a Bullet
 * object's user pointer leads back to its Entry. A step first syncs the records with their
 * transforms, rebuilding those whose signature changed, then per substep moves the movers,
 * simulates, writes poses back, delivers contact events and destroys what fell too low. Mesh tiles
 * may stay parked in the world between a teardown and the next build, so code that looks at the
 * world's contents calls Unpark first.
 */
#include "platform/physics/physics.hpp"

#include "platform/physics/character_mover.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision_shape.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/layers.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {
// Not owned. The first Physics constructed while this is empty takes the slot and its destructor
// empties it again; SetCurrent overrides it at any time.
Physics* g_current = nullptr;

// Rays and casts travel as this layer's group.
constexpr unsigned kQueryGroup = 1u << 0;
// Solid pairs closer than this count as touching (movers keep a skin of 0.01).
constexpr btScalar kTouchDistance = 0.02f;
constexpr int kMaxSubsteps = 8;
// Casts are cut to this length so that an infinite maxDistance still gives a finite end point;
// origin + dir * infinity would hand Bullet infinities or NaN.
constexpr float kFarthestCast = 1e5f;
// Overlaps shallower than this are left to the sweeps.
constexpr btScalar kPenetrationSlop = 0.001f;

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat's constructor takes w first while btQuaternion's takes it last, so the two conversions
// reorder the components. Passing them straight through would still compile and give a wrong
// rotation.
Quat Gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) { return Finite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }
// The cast adjusts no pointer, so native() has to be the address of the btCollisionShape itself.
btCollisionShape* Native(const CollisionShape& s) { return reinterpret_cast<btCollisionShape*>(s.native()); }
// One bit per layer: layer 3 gives 8. The layer must lie within the bits of an unsigned; the
// callers here pass what ClampLayer returned in Build.
int Group(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }
int ClampLayer(int layer) { return layer >= 0 && layer < Layers::kCount ? layer : 0; }

// The edge correction expects the mesh as the second object of the point; swap around it
// when the mesh came first.
void AdjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                       const btCollisionObjectWrapper* w1, int part1, int index1) {
  // While Bullet works through a mesh, the wrapper holds the single triangle being tested, so the
  // shape type tells which side is the mesh. A point with no triangle on either side is left as it
  // came.
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    // Put back in the caller's order, now with the corrected normal and points. The manifold and
    // PenetrationCallback rely on the normal still pointing from the second object to the first.
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
  }
}

// Bullet calls this for new contact points when one of the objects carries
// CF_CUSTOM_MATERIAL_CALLBACK, which AddColliderShape sets on triangle meshes. Without that flag a
// body sliding over a mesh would catch on the inner edges.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
  AdjustEdgeContact(cp, w0, part0, index0, w1, part1, index1);
  return false;
}

struct Record;

// One object of the world: a standalone collider, a body made of colliders, or a mover.
struct Entry {
  enum class Kind { Static, Body, Mover };
  Kind kind = Kind::Static;
  Record* record = nullptr;
  Collider* collider = nullptr;  // Static, Mover
  Rigidbody* body = nullptr;     // Body
  std::vector<Collider*> parts;  // Body: compound children in order
  // For a body these run parallel to `parts`; for a mover the exact capsule comes first and the
  // grown one, if any, second; otherwise there is one shape. Declared before `object`, so the
  // Bullet object is destroyed before the shapes it points to.
  std::vector<std::unique_ptr<CollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without colliders
  std::unique_ptr<btCollisionObject> object;
  Vec3 offset{0};  // shape centre from the object's origin, local axes, scale applied
  bool trigger = false;
  int group = 1, mask = -1;
  ObjectId key = 0;  // the component contacts are keyed by
  // The placement last exchanged with the transform; a difference means someone moved it.
  Vec3 lastPosition{NAN};
  Quat lastRotation{1, 0, 0, 0};
  // A tile taken out of its record but left in the world, until the next build shows
  // whether it is still right or something looks at the world first.
  bool tile = false;  // one tile of a tiled mesh
  bool parked = false;
  std::uint32_t tileRevision = 0;  // of its tile's edge data when it went in

  // Reads Bullet's flags, so `object` must be set first. A kinematic rigidbody is a Body but not
  // dynamic: it follows its transform instead of driving it.
  bool dynamic() const { return kind == Kind::Body && !object->isStaticOrKinematicObject(); }
};

// Everything the world holds for one scene object.
struct Record {
  GameObject* go = nullptr;
  ObjectId goId = 0;
  std::vector<Component*> components;  // registered colliders and rigidbodies
  std::vector<std::unique_ptr<Entry>> entries;
  // Tile entries a collider had when its entries went, kept for its next build; parked ones
  // are still in the world.
  std::unordered_map<const Collider*, std::vector<std::unique_ptr<Entry>>> spares;
  // Signature() as it was at the last Rebuild; SyncRecord compares it with a fresh one to decide
  // between rebuilding and just following the transform.
  std::uint64_t signature = 0;
  // Set once the object or its last component goes. byObject no longer finds the record then, but
  // it stays in `records` until the next Sync erases it.
  bool dead = false;
};

// What a world object is, as its user index tells the pair filter.
enum ObjectRole : int { kStaticRole = 0, kBodyRole = 1, kMoverRole = 2 };

bool IsTrigger(const btCollisionObject* o) { return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0; }

bool IsSolidStaticMesh(const btCollisionObject* o) {
  return o->getUserIndex() == kStaticRole && !IsTrigger(o) &&
         o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

struct PairFilter : btOverlapFilterCallback {
  // Only pairs with something moving are worth a narrow phase: static scenery never reports.
  // Movers move themselves with sweeps, so their touch of a solid static mesh (the floor)
  // would only cost a narrow phase every step for a contact nobody listens to.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    // Both directions must agree: each object's group bit has to be in the other's mask. A body
    // without colliders gets mask 0 and so pairs with nothing.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (oa->getUserIndex() == kStaticRole && ob->getUserIndex() == kStaticRole) return false;
    if (oa->getUserIndex() == kMoverRole && IsSolidStaticMesh(ob)) return false;
    if (ob->getUserIndex() == kMoverRole && IsSolidStaticMesh(oa)) return false;
    return true;
  }
};

// The target's layer must be in the query's mask, and the target must also accept the query's
// group. Rays use kQueryGroup, the bit of layer 0, so an object on a layer set not to collide with
// layer 0 is passed over even when the query mask names its layer. Triggers count only when asked
// for.
bool QueryAccepts(const btBroadphaseProxy* proxy, unsigned group, unsigned mask, bool hitTriggers) {
  if (!(static_cast<unsigned>(proxy->m_collisionFilterGroup) & mask)) return false;
  if (!(static_cast<unsigned>(proxy->m_collisionFilterMask) & group)) return false;
  return hitTriggers || !IsTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  unsigned group = kQueryGroup, mask = Physics::kAllLayers;
  bool hitTriggers = true;
  bool (*accept)(const GameObject&) = nullptr;
  btVector3 normal{0, 0, 0};
  int part = -1, triangle = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The cheap layer test comes first, so `accept` runs just for objects the ray could hit. An
    // object turned down here does not block the ray: what lies behind it can still be found.
    if (!QueryAccepts(proxy, group, mask, hitTriggers)) return false;
    if (!accept) return true;
    const auto* e = static_cast<const Entry*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return e && e->record && e->record->go && accept(*e->record->go);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet reports hits nearer than m_closestHitFraction, and returning the new fraction
    // shortens the rest of the search. Each accepted hit therefore replaces a farther one, and the
    // fields end up describing the nearest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // A local normal needs only the object's rotation, not its position, to become a world normal.
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  unsigned group = kQueryGroup, mask = Physics::kAllLayers;
  bool hitTriggers = false;
  bool onlyFixed = false;  // movers are stopped by static, kinematic and other movers only
  const btCollisionObject* ignore = nullptr;
  const btCollisionObject* object = nullptr;
  btVector3 direction{0, 0, 0};
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  int part = -1, triangle = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore || (onlyFixed && !o->isStaticOrKinematicObject())) return false;
    return QueryAccepts(proxy, group, mask, hitTriggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A hit without a usable normal is skipped: the fraction stays as it was, so the sweep goes on
    // looking and a caller never gets a zero vector to slide along.
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    if (n.dot(direction) > 0) n = -n;  // always facing the caster
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    normal = n;
    // Despite its name, Bullet gives this point in world coordinates for convex sweeps.
    point = r.m_hitPointLocal;
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

// Finds the deepest overlap of a probe with solid static or kinematic objects. Distances are
// negative inside an obstacle: `deepest` starts at -0.001, so an overlap of 0.0005 is ignored,
// while one of 0.03 gives d = -0.03 and a push of 0.03 along the normal. Shallower points after
// that change nothing.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const btCollisionObject* owner = nullptr;  // the mover in the world, not an obstacle
  btScalar deepest = -kPenetrationSlop;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || o == owner || IsTrigger(o) || !o->isStaticOrKinematicObject()) return false;
    return ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                           const btCollisionObjectWrapper* w1, int part1, int index1) override {
    // A contact query hands its points straight to this callback and not through OnContactAdded,
    // so the edge correction has to be made here too, before the distance and normal are read.
    AdjustEdgeContact(cp, w0, part0, index0, w1, part1, index1);
    btScalar d = cp.getDistance();
    if (d >= deepest) return 0;
    // The normal points from the second object to the first.
    btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    deepest = d;
    push = n * -d;
    return 0;
  }
};
}  // namespace

namespace {
// Bullet's pools hold 4,096 contact manifolds and as many pair algorithms, filled in
// (so resident) up front: 4 MB per world. A level-15 match peaks near 170 manifolds; past
// the pools Bullet allocates from the heap, with the same results.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

struct Physics::Impl {
  // Layers start out colliding with one another, since the masks are filled with ones.
  // gContactAddedCallback is a global of Bullet, shared by the worlds of the process.
  explicit Impl(Scene& s) : scene(s) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    masks.fill(~0u);
    gContactAddedCallback = OnContactAdded;
  }
  // Objects must leave the world while it still exists. RemoveEntries moves tile entries to the
  // spares after taking them out, so DropSpares has to run second to free those as well.
  ~Impl() {
    for (auto& r : records) {
      RemoveEntries(*r);
      DropSpares(*r);
    }
  }

  Scene& scene;
  // The world keeps pointers to the configuration, dispatcher, broadphase and solver. Declared
  // after them, it is built last and destroyed before them; keep that order.
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::array<unsigned, Layers::kCount> masks{};
  std::vector<std::unique_ptr<Record>> records;
  std::unordered_map<const GameObject*, Record*> byObject;
  // A cache of raw pointers into the records' entries. Whatever adds or drops bodies or movers has
  // to set movingDirty, or Moving() hands out entries that are gone.
  std::vector<Entry*> moving;  // bodies and movers, record order
  bool movingDirty = true;
  ContactTracker contacts;
  int steps = 0;
  // Where what stops movers (static, kinematic and mover objects) was added, removed or
  // moved since the start of the step; `changesBase` counts the ones already let go.
  struct Change {
    btVector3 lo, hi;
  };
  std::vector<Change> changes;
  std::uint64_t changesBase = 0;
  // Where solid static surfaces came, went or changed since the last wake: each tile on its
  // own, anything else in one box. Bodies asleep there must wake or they would hover.
  std::vector<Change> tileWakes;
  Change otherWake;
  bool otherChanged = false;
  bool anyParked = false;

  // Logs the box the object covers right now. A move therefore needs two calls, one before and one
  // after, so that both the place left and the place reached count as changed. Dynamic bodies are
  // left out because they do not stop movers.
  void NoteChange(const Entry& e) {
    if (e.dynamic()) return;
    Change c;
    Aabb(e, c.lo, c.hi);
    changes.push_back(c);
  }
  std::uint64_t ChangeCount() const { return changesBase + changes.size(); }
  // `since` is a value ChangeCount gave earlier. With changesBase 40 and two changes logged the
  // count is 42: asking since 41 tests the second box alone, since 42 tests none and returns true,
  // and since 39 returns false because the boxes it would need have been dropped.
  bool UnchangedSince(std::uint64_t since, const btVector3& lo, const btVector3& hi) const {
    if (since < changesBase) return false;
    for (std::size_t i = static_cast<std::size_t>(since - changesBase); i < changes.size(); ++i)
      if (TestAabbAgainstAabb2(lo, hi, changes[i].lo, changes[i].hi)) return false;
    return true;
  }

  Record* Find(const GameObject& go) const {
    auto it = byObject.find(&go);
    return it == byObject.end() ? nullptr : it->second;
  }
  // Finds standalone colliders, movers and rigidbodies. A collider that joined a body is not
  // found, since the body's entry has no `collider` of its own; look in `parts` for those. For a
  // tiled mesh this is its first tile, and spares are not searched.
  Entry* EntryOf(const Component& c) const {
    Record* r = Find(c.gameObject());
    if (!r) return nullptr;
    for (auto& e : r->entries)
      if (e->collider == &c || e->body == &c) return e.get();
    return nullptr;
  }
  const std::vector<Entry*>& Moving() {
    if (movingDirty) {
      moving.clear();
      for (auto& r : records)
        if (!r->dead)
          for (auto& e : r->entries)
            if (e->kind != Entry::Kind::Static) moving.push_back(e.get());
      movingDirty = false;
    }
    return moving;
  }

  // A hash of what a build depends on besides position and rotation, which FollowTransform handles
  // without rebuilding. A disabled component adds its id and its inactive flag but none of its
  // settings, so editing it costs no rebuild. A new setting that matters to Build must be hashed
  // here, or changing it goes unnoticed until something else forces a rebuild.
  std::uint64_t Signature(const Record& r) const {
    const Transform& t = r.go->transform();
    Vec3 s = t.lossyScale();
    std::uint64_t h = HashFloats(static_cast<std::uint64_t>(r.go->layer), {s.x, s.y, s.z});
    for (Component* c : r.components) {
      bool active = c->awoken() && c->isActiveAndEnabled();
      h = HashFloats(h ^ c->instanceId(), {active ? 1.0f : 0.0f});
      if (!active) continue;
      if (auto* col = dynamic_cast<Collider*>(c)) {
        h = HashFloats(h ^ col->ShapeKey(), {col->isTrigger ? 1.0f : 0.0f});
      } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        // AddBody hands these to Bullet once, when the body is made, so a change reaches the
        // simulation through a rebuild. Velocity stays out of the hash: it changes all the time
        // and is set on the body directly.
        h = HashFloats(h, {rb->isKinematic ? 1.0f : 0.0f, rb->useGravity ? 1.0f : 0.0f, rb->mass, rb->drag,
                           rb->angularDrag});
      }
    }
    return h;
  }

  // The offset is in local axes and turns with the object: at position (5, 0, 0), turned 90
  // degrees about z, an offset of (0, 1, 0) puts the shape's centre at (4, 0, 0). Body entries
  // keep a zero offset, as their compound's children carry their own.
  btTransform Pose(const Entry& e, const Vec3& position, const Quat& rotation) const {
    Vec3 origin = position + rotation * e.offset;
    // Movers stay upright whatever their object's rotation.
    Quat q = e.kind == Entry::Kind::Mover ? Quat(1, 0, 0, 0) : rotation;
    return btTransform(Bt(q), Bt(origin));
  }

  void Aabb(const Entry& e, btVector3& lo, btVector3& hi) const {
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
  }

  // A solid static surface came, went or changed here.
  void NoteSurface(const Entry& e) {
    // Triggers, bodies and movers are not surfaces in this sense: their coming or going wakes
    // nobody through this list.
    if (e.kind != Entry::Kind::Static || e.trigger) return;
    Change c;
    Aabb(e, c.lo, c.hi);
    // Tiles keep separate boxes so that two changed tiles far apart do not wake the bodies between
    // them; other surfaces are merged into one growing box.
    if (e.tile) {
      tileWakes.push_back(c);
    } else if (otherChanged) {
      otherWake.lo.setMin(c.lo);
      otherWake.hi.setMax(c.hi);
    } else {
      otherWake = c;
      otherChanged = true;
    }
  }
  void ForgetSurfaces() {
    tileWakes.clear();
    otherChanged = false;
  }

  // Walks the records rather than Moving(), which callers may be iterating.
  template <typename Near>
  void WakeBodies(Near&& near) {
    for (auto& r : records)
      for (auto& e : r->entries) {
        if (!e->dynamic()) continue;
        btVector3 a, b;
        Aabb(*e, a, b);
        if (near(a, b)) e->object->activate(true);
      }
  }
  void WakeBodiesNear(const btVector3& lo, const btVector3& hi) {
    WakeBodies([&](const btVector3& a, const btVector3& b) { return TestAabbAgainstAabb2(lo, hi, a, b); });
  }
  // A body asleep on a floor that just changed would hover over the new hole; one asleep
  // on a tile that stayed as it was is left alone.
  void WakeBodiesOnSurfaces() {
    if (!tileWakes.empty() || otherChanged)
      WakeBodies([&](const btVector3& a, const btVector3& b) {
        if (otherChanged && TestAabbAgainstAabb2(otherWake.lo, otherWake.hi, a, b)) return true;
        return std::any_of(tileWakes.begin(), tileWakes.end(),
                           [&](const Change& c) { return TestAabbAgainstAabb2(c.lo, c.hi, a, b); });
      });
    ForgetSurfaces();
  }

  // Takes an entry's object out of the world.
  void TakeOut(Entry& e) {
    // The Bullet body is about to go, so its velocities are saved in the Rigidbody. AddBody reads
    // them back, which is what lets a moving body go through a rebuild without stopping.
    if (e.kind == Entry::Kind::Body && e.body) {
      auto* body = static_cast<btRigidBody*>(e.object.get());
      e.body->velocity_ = Gl(body->getLinearVelocity());
      e.body->angularVelocity_ = Gl(body->getAngularVelocity());
    }
    // Noted while the object still has its shape and transform, which the box is computed from.
    NoteChange(e);
    NoteSurface(e);
    world.removeCollisionObject(e.object.get());
    e.parked = false;
  }

  // Empties a record's entries. Tiles go to its spares for the next build to keep what is
  // still right: with `park` they stay in the world meanwhile, so that a mesh cleared and
  // set again at once leaves its unchanged tiles where they are.
  void RemoveEntries(Record& r, bool park = false) {
    for (auto& e : r.entries) {
      // A parked tile is neither noted as a change nor removed: to Bullet nothing happened.
      // BuildTiles later claims it, or Unpark or DropSpares takes it out and notes it then.
      if (park && e->tile) {
        e->parked = anyParked = true;
      } else {
        TakeOut(*e);
      }
      if (e->tile) r.spares[e->collider].push_back(std::move(e));
    }
    if (!r.entries.empty()) movingDirty = true;
    r.entries.clear();
  }

  // Drops the spares of one collider, or of all when `c` is null.
  void DropSpares(Record& r, const Collider* c = nullptr) {
    for (auto it = r.spares.begin(); it != r.spares.end();) {
      if (c && it->first != c) {
        ++it;
        continue;
      }
      // Unparked spares have already left the world and just need freeing; parked ones must be
      // taken out first, or the world would keep a pointer to a destroyed object.
      for (auto& e : it->second)
        if (e->parked) TakeOut(*e);
      it = r.spares.erase(it);
    }
  }

  // Parked tiles that no build took back leave the world before anything looks at it.
  void Unpark() {
    if (!anyParked) return;
    anyParked = false;
    // Starts with an empty list so that the wake below concerns the tiles taken out here. They
    // remain spares afterwards, so a later build can still reuse their shapes, though it has to
    // add them to the world anew.
    ForgetSurfaces();
    for (auto& r : records)
      for (auto& [c, spare] : r->spares)
        for (auto& e : spare)
          if (e->parked) TakeOut(*e);
    WakeBodiesOnSurfaces();
  }

  // The order matters: the old entries are parked or taken out, which saves velocities and notes
  // their boxes, then Build claims or replaces them, and sleepers are woken last, once both old
  // and new surfaces are known. The signature is stored even when nothing was built, so a disabled
  // object is not rebuilt at every sync.
  void Rebuild(Record& r) {
    ForgetSurfaces();
    RemoveEntries(r, true);
    if (!r.dead && ObjectRegistry::Alive(r.goId) && !r.go->pendingRemoval()) Build(r);
    r.signature = Signature(r);
    WakeBodiesOnSurfaces();
  }

  // Whether a parked tile stands where and as a build would put it now.
  bool StillFits(const Entry& e, const Collider& c, int layer, const Vec3& position, const Quat& rotation,
                 const Vec3& offset) const {
    // Layer bits and placement are fixed in the object that stays, so they are compared exactly;
    // any difference makes BuildTiles add a new object. Scale is missing here because BuildShapes
    // receives it and decides which shapes to hand back.
    return e.group == Group(layer) && e.mask == static_cast<int>(masks[static_cast<std::size_t>(layer)]) &&
           e.trigger == c.isTrigger && Vectors::Exact(e.offset, offset) && Vectors::Exact(e.lastPosition, position) &&
           e.lastRotation == rotation;
  }

  // Expects the record's entries to be empty, as Rebuild leaves them. The first awake, active
  // Rigidbody in registration order takes the solid colliders that can join a body; triggers and
  // colliders that cannot join, such as meshes, become objects of their own beside it. Without a
  // Rigidbody each collider stands alone.
  void Build(Record& r) {
    const Transform& t = r.go->transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    if (!Finite(scale) || !Finite(position) || !Finite(rotation)) return;
    const int layer = ClampLayer(r.go->layer);

    Rigidbody* rb = nullptr;
    for (Component* c : r.components)
      if (auto* b = dynamic_cast<Rigidbody*>(c); b && b->awoken() && b->isActiveAndEnabled()) {
        rb = b;
        break;
      }

    std::unique_ptr<Entry> bodyEntry;
    if (rb) {
      bodyEntry = std::make_unique<Entry>();
      bodyEntry->kind = Entry::Kind::Body;
      bodyEntry->body = rb;
      bodyEntry->key = rb->instanceId();
    }
    for (Component* c : r.components) {
      auto* col = dynamic_cast<Collider*>(c);
      if (!col || !col->awoken() || !col->isActiveAndEnabled()) continue;
      const Vec3 offset = col->ShapeCenter() * scale;
      if (bodyEntry && !col->isTrigger && col->CanJoinBody()) {
        auto shape = col->BuildShape(scale);
        if (!shape) continue;
        // Pushed together with the compound's child, and only after a null shape was skipped, so a
        // child's index in the compound is also its index in `parts`. FillHit relies on that to
        // name the collider that was hit.
        bodyEntry->parts.push_back(col);
        bodyEntry->shapes.push_back(std::move(shape));
        if (!bodyEntry->compound) bodyEntry->compound = std::make_unique<btCompoundShape>();
        bodyEntry->compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(offset)),
                                           Native(*bodyEntry->shapes.back()));
        continue;
      }
      BuildTiles(r, *col, layer, position, rotation, offset, scale);
    }
    if (bodyEntry) AddBody(r, std::move(bodyEntry), layer, position, rotation);
    movingDirty = true;
  }

  // A collider's own world objects, keeping what it left before that is still right: a
  // parked tile whose shape the build kept stays in the world as it is.
  void BuildTiles(Record& r, Collider& col, int layer, const Vec3& position, const Quat& rotation, const Vec3& offset,
                  const Vec3& scale) {
    std::vector<std::unique_ptr<Entry>> spare;
    if (auto it = r.spares.find(&col); it != r.spares.end()) {
      spare = std::move(it->second);
      r.spares.erase(it);
    }
    std::vector<std::unique_ptr<CollisionShape>> previous;
    // BuildShapes may move shapes it wants to keep out of `previous` and into its result. The
    // address survives such a move, so it tells afterwards which spare a returned shape came from.
    std::unordered_map<const CollisionShape*, std::size_t> owner;
    previous.reserve(spare.size());
    for (std::size_t i = 0; i < spare.size(); ++i) {
      owner.emplace(spare[i]->shapes.front().get(), i);
      previous.push_back(std::move(spare[i]->shapes.front()));
    }
    std::vector<std::unique_ptr<CollisionShape>> shapes = col.BuildShapes(scale, previous);
    // Shapes that were not taken go back to their spares. With three spares of which the build
    // keeps the first and third, previous[1] is still set here and returns to spare 1, which is
    // then taken out at the end because nobody claimed it.
    for (std::size_t i = 0; i < spare.size(); ++i)
      if (previous[i]) spare[i]->shapes.front() = std::move(previous[i]);
    if (shapes.empty()) {
      // Nothing to stand for now: keep them for a later build.
      if (!spare.empty()) r.spares[&col] = std::move(spare);
      return;
    }
    for (auto& shape : shapes) {
      auto it = owner.find(shape.get());
      Entry* kept = it == owner.end() ? nullptr : spare[it->second].get();
      // The tile has to be parked, that is still in the world, to be left as it is. A spare
      // already taken out goes the long way below even when its shape is still right.
      if (kept && kept->parked && StillFits(*kept, col, layer, position, rotation, offset)) {
        kept->parked = false;
        kept->shapes.front() = std::move(shape);
        // Edge data changed in place changes the contacts the tile gives.
        if (const std::uint32_t revision = kept->shapes.front()->revision(); revision != kept->tileRevision) {
          kept->tileRevision = revision;
          NoteChange(*kept);
          NoteSurface(*kept);
        }
        r.entries.push_back(std::move(spare[it->second]));
        continue;
      }
      // The shape is kept but its object is not, because placement, layer or trigger flag differ.
      // The old object leaves the world before the same shape goes back in under a new entry.
      if (kept && kept->parked) TakeOut(*kept);
      AddColliderShape(r, col, std::move(shape), layer, position, rotation, offset, scale);
    }
    // The tiles the mesh no longer has.
    for (auto& e : spare)
      if (e && e->parked) TakeOut(*e);
  }

  // One world object for one of a collider's shapes.
  void AddColliderShape(Record& r, Collider& c, std::unique_ptr<CollisionShape> shape, int layer, const Vec3& position,
                        const Quat& rotation, const Vec3& offset, const Vec3& scale) {
    auto e = std::make_unique<Entry>();
    e->kind = dynamic_cast<CharacterMover*>(&c) ? Entry::Kind::Mover : Entry::Kind::Static;
    e->collider = &c;
    e->key = c.instanceId();
    e->offset = offset;
    // The trigger flag has no effect on a mover, which stays a kinematic object.
    e->trigger = c.isTrigger && e->kind == Entry::Kind::Static;
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(Native(*shape));
    if (auto* mover = dynamic_cast<CharacterMover*>(&c)) {
      // Sweeps use the exact capsule (shapes[0]); the world holds the grown one.
      if (auto contact = mover->BuildContactShape(scale)) {
        e->object->setCollisionShape(Native(*contact));
        e->shapes.push_back(std::move(contact));
      }
    }
    int flags = e->kind == Entry::Kind::Mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (shape->kind() == CollisionShape::Kind::TriangleMesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    e->object->setCollisionFlags(flags);
    // Bullet skips pairs in which both objects sleep, so a mover allowed to sleep would stop
    // reporting contacts with sleeping bodies and triggers.
    if (e->kind == Entry::Kind::Mover) e->object->setActivationState(DISABLE_DEACTIVATION);
    e->object->setUserIndex(e->kind == Entry::Kind::Mover ? kMoverRole : kStaticRole);
    e->tile = e->kind == Entry::Kind::Static && shape->tile();
    e->tileRevision = shape->revision();
    // Goes in front of the grown capsule that may already be there. Sweeps, penetration tests and
    // ReachBox read shapes.front() and need the exact shape.
    e->shapes.insert(e->shapes.begin(), std::move(shape));
    Add(r, std::move(e), layer, position, rotation);
  }

  void AddBody(Record& r, std::unique_ptr<Entry> e, int layer, const Vec3& position, const Quat& rotation) {
    Rigidbody& rb = *e->body;
    btCollisionShape* shape = e->compound.get();
    if (!shape) {
      // Still falls, but meets nothing: its group mask is emptied below.
      e->placeholder = std::make_unique<btSphereShape>(0.01f);
      shape = e->placeholder.get();
    }
    const bool kinematic = rb.isKinematic;
    // Zero mass tells Bullet that forces do not move the body, so a dynamic one never gets it: a
    // mass of 0 or below becomes 0.0001, and a NaN or infinite mass becomes 1.
    const btScalar mass = kinematic ? 0 : std::max(std::isfinite(rb.mass) ? rb.mass : 1.0f, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(Bt(rb.velocity_));
      body->setAngularVelocity(Bt(rb.angularVelocity_));
      body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
      if (!rb.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      // Thin splinters would pass through the floor in one step when fast.
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      // Half the smallest side of the bounds. Bounds of 2 by 0.1 by 1 give 0.05: moving farther
      // than that in one step turns on Bullet's continuous test, made with a sphere of radius
      // 0.025 that fits inside the shape.
      btScalar thin = ((hi - lo) * 0.5f)[((hi - lo)).minAxis()];
      body->setCcdMotionThreshold(thin);
      body->setCcdSweptSphereRadius(thin * 0.5f);
    }
    body->setUserIndex(kBodyRole);
    e->object = std::move(body);
    const bool hollow = e->placeholder != nullptr;
    Add(r, std::move(e), layer, position, rotation, hollow);
    // Add has moved the entry into the record, so `e` is empty by now and the body is reached as
    // the last entry.
    if (!rb.useGravity && !kinematic) static_cast<btRigidBody*>(r.entries.back()->object.get())->setGravity(btVector3(0, 0, 0));
  }

  void Add(Record& r, std::unique_ptr<Entry> e, int layer, const Vec3& position, const Quat& rotation,
           bool hollow = false) {
    e->record = &r;
    e->group = Group(layer);
    e->mask = hollow ? 0 : static_cast<int>(masks[static_cast<std::size_t>(layer)]);
    // The entry lives on the heap, so this address stays right when its unique_ptr moves between
    // `entries` and `spares`. Queries and contacts get from a Bullet object to its record through
    // it.
    e->object->setUserPointer(e.get());
    e->object->setWorldTransform(Pose(*e, position, rotation));
    e->object->setInterpolationWorldTransform(e->object->getWorldTransform());
    e->lastPosition = position;
    e->lastRotation = rotation;
    // Rigid bodies need addRigidBody, which also enters them for simulation and gives them the
    // world's gravity; plain objects just take part in collisions.
    if (auto* body = btRigidBody::upcast(e->object.get()))
      world.addRigidBody(body, e->group, e->mask);
    else
      world.addCollisionObject(e->object.get(), e->group, e->mask);
    NoteChange(*e);
    NoteSurface(*e);
    r.entries.push_back(std::move(e));
  }

  // Static, kinematic and mover objects follow their transform; dynamic bodies are teleported
  // only when something else moved the transform.
  void FollowTransform(Entry& e) {
    const Transform& t = e.record->go->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Exact comparison works because the last values were read from this same transform or handed
    // to Add from it. A tolerance here would let slow movement go unfollowed.
    if (Vectors::Exact(p, e.lastPosition) && q == e.lastRotation) return;
    if (!Finite(p) || !Finite(q)) return;
    btVector3 lo0, hi0;
    Aabb(e, lo0, hi0);
    // Before the move for the place it leaves, and again below for the place it reaches.
    NoteChange(e);
    e.object->setWorldTransform(Pose(e, p, q));
    if (e.dynamic()) {
      e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
      e.object->activate(true);
    }
    // Stepping may not refresh the box of an object that is not active, and queries made before
    // the next step would still look for it in its old place.
    world.updateSingleAabb(e.object.get());
    NoteChange(e);
    e.lastPosition = p;
    e.lastRotation = q;
    // Bodies resting on the old spot would hover and those at the new one would overlap, so the
    // box used for waking covers both.
    if (e.kind == Entry::Kind::Static && !e.trigger) {
      btVector3 lo1, hi1;
      Aabb(e, lo1, hi1);
      lo0.setMin(lo1);
      hi0.setMax(hi1);
      WakeBodiesNear(lo0, hi0);
    }
  }

  void SyncRecord(Record& r) {
    if (r.dead) return;
    if (Signature(r) != r.signature) {
      Rebuild(r);
      // The rebuild has already read the current transform, so there is nothing left to follow.
      return;
    }
    for (auto& e : r.entries) FollowTransform(*e);
  }

  void Sync() {
    Unpark();
    if (std::any_of(records.begin(), records.end(), [](const auto& r) { return r->dead; })) {
      std::erase_if(records, [](const std::unique_ptr<Record>& r) { return r->dead; });
      movingDirty = true;
    }
    for (std::size_t i = 0; i < records.size(); ++i) SyncRecord(*records[i]);
  }

  // Dynamic bodies drive their transforms, the reverse of FollowTransform. A body entry has no
  // offset, so the Bullet pose is the object's own position and rotation.
  void WriteBack() {
    for (Entry* e : Moving()) {
      if (!e->dynamic()) continue;
      auto* body = static_cast<btRigidBody*>(e->object.get());
      btTransform pose = body->getWorldTransform();
      Vec3 p = Gl(pose.getOrigin());
      Quat q = Gl(pose.getRotation());
      if (!Finite(p) || !Finite(q)) {
        // A blown-up body goes back to where it last was, at rest.
        body->setWorldTransform(Pose(*e, e->lastPosition, e->lastRotation));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        continue;
      }
      Transform& t = e->record->go->transform();
      t.SetPositionAndRotation(p, q);
      // Read back instead of keeping p and q: a value that went through a parent's space can come
      // back slightly rounded, and FollowTransform's exact test would take that for someone moving
      // the object.
      e->lastPosition = t.position();
      e->lastRotation = t.rotation();
      // Triggers carried by the body ride along.
      for (auto& other : e->record->entries)
        if (other->kind == Entry::Kind::Static) FollowTransform(*other);
    }
  }

  void GatherContacts() {
    contacts.Begin();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      auto* a = static_cast<const Entry*>(m->getBody0()->getUserPointer());
      auto* b = static_cast<const Entry*>(m->getBody1()->getUserPointer());
      // Parts of one scene object do not report touching each other, such as a body and the
      // trigger it carries.
      if (!a || !b || a->record == b->record) continue;
      int deepest = 0;
      for (int k = 1; k < m->getNumContacts(); ++k)
        if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
      const btManifoldPoint& cp = m->getContactPoint(deepest);
      const bool trigger = a->trigger || b->trigger;
      // Triggers must really overlap, while solids count when nearly touching: a gap of 0.015 is a
      // touch between two solids but not with a trigger. Solids at rest often sit a hair apart,
      // and without this margin they would flicker between enter and exit.
      if (cp.getDistance() > (trigger ? btScalar(0) : kTouchDistance)) continue;
      ContactTracker::Touch t;
      // Tiles of one mesh collider share its key, so a body lying across two tiles reports the
      // same pair twice and the tracker keeps one. For a body the key is the Rigidbody, whichever
      // of its colliders touched.
      t.a = {a->key, a->record->go, a->record->goId};
      t.b = {b->key, b->record->go, b->record->goId};
      t.trigger = trigger;
      t.point = Gl((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      t.normal = Gl(cp.m_normalWorldOnB);
      contacts.Add(t);
    }
  }

  static void Deliver(GameObject& to, ObjectId toId, GameObject& other, ObjectId otherId, ContactTracker::Phase phase,
                      bool trigger, const Vec3& point, const Vec3& normal) {
    // An inactive receiver hears nothing, exits included. The other side may still be told, as it
    // is checked in its own call.
    if (!to.activeInHierarchy()) return;
    const Collision collision{&other, point, normal};
    // By index with a liveness check before each call: handlers may add, remove or destroy.
    for (std::size_t i = 0; i < to.components().size(); ++i) {
      if (!ObjectRegistry::Alive(toId) || !ObjectRegistry::Alive(otherId)) return;
      Component* c = to.components()[i].get();
      if (!c->alive()) continue;
      using P = ContactTracker::Phase;
      if (trigger) {
        if (phase == P::Enter) c->OnTriggerEnter(other);
        if (phase == P::Stay) c->OnTriggerStay(other);
        if (phase == P::Exit) c->OnTriggerExit(other);
      } else {
        if (phase == P::Enter) c->OnCollisionEnter(collision);
        if (phase == P::Stay) c->OnCollisionStay(collision);
        if (phase == P::Exit) c->OnCollisionExit(collision);
      }
    }
  }

  void DispatchContacts() {
    for (const ContactTracker::Event& ev : contacts.Finish()) {
      const auto& [a, b, trigger, point, normal] = ev.touch;
      if (!ObjectRegistry::Alive(a.objectId) || !ObjectRegistry::Alive(b.objectId)) continue;
      Deliver(*a.object, a.objectId, *b.object, b.objectId, ev.phase, trigger, point, normal);
      // Checked again because a handler run by the first call may have destroyed either object.
      // The second call gets the normal negated, so each receiver sees the direction that pushes
      // it away from the other.
      if (!ObjectRegistry::Alive(a.objectId) || !ObjectRegistry::Alive(b.objectId)) continue;
      Deliver(*b.object, b.objectId, *a.object, a.objectId, ev.phase, trigger, point, -normal);
    }
  }

  void RemoveFallen() {
    for (Entry* e : Moving()) {
      // Movers and dynamic bodies can fall out of the level; a kinematic body goes where its
      // transform is put and is left alone.
      if (e->kind == Entry::Kind::Body && !e->dynamic()) continue;
      if (e->object->getWorldTransform().getOrigin().y() < Physics::kFallLimit) {
        GameObject* go = e->record->go;
        if (ObjectRegistry::Alive(e->record->goId) && !go->pendingRemoval()) scene.Destroy(*go);
      }
    }
  }

  void FillHit(RaycastHit& hit, const btCollisionObject* o, int part, int triangle) const {
    auto* e = static_cast<const Entry*>(o->getUserPointer());
    hit.gameObject = e->record->go;
    hit.rigidbody = e->body;
    hit.collider = e->collider;
    hit.triangleIndex = -1;
    if (e->kind == Entry::Kind::Body) {
      // In a compound the triangle slot carries the child index.
      hit.collider = triangle >= 0 && triangle < static_cast<int>(e->parts.size())
                         ? e->parts[static_cast<std::size_t>(triangle)]
                         : (e->parts.empty() ? nullptr : e->parts.front());
    } else if (!e->shapes.empty() && e->shapes.front()->kind() == CollisionShape::Kind::TriangleMesh && part >= 0) {
      hit.triangleIndex = e->shapes.front()->SourceTriangle(triangle);
    }
  }

  // `dir` must have unit length for hit.distance to be a length: a fraction of 0.25 over a
  // distance of 8 is 2. The direction is stored before the test because the callback turns normals
  // by it. Both ends use the identity rotation, so the shape does not turn on the way.
  bool Sweep(const btConvexShape& shape, const Vec3& from, const Vec3& dir, float distance, SweepCallback& cb,
             RaycastHit& hit) const {
    cb.direction = Bt(dir);
    const btTransform a(btQuaternion::getIdentity(), Bt(from));
    const btTransform b(btQuaternion::getIdentity(), Bt(from + dir * distance));
    world.convexSweepTest(&shape, a, b, cb, 0);
    if (!cb.hasHit() || !cb.object) return false;
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = Gl(cb.point);
    hit.normal = Gl(cb.normal);
    FillHit(hit, cb.object, cb.part, cb.triangle);
    return true;
  }
};

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {
  scene.AddListener(this);
  if (!g_current) g_current = this;
}

// Components may outlive this object, so their back pointers are cleared here. The Impl is
// destroyed after this body has run and still saves velocities into the Rigidbodies of its
// entries, so those must exist until then.
Physics::~Physics() {
  impl_->scene.RemoveListener(this);
  for (auto& r : impl_->records)
    for (Component* c : r->components) {
      if (auto* col = dynamic_cast<Collider*>(c)) col->physics_ = nullptr;
      if (auto* rb = dynamic_cast<Rigidbody*>(c)) rb->physics_ = nullptr;
    }
  if (g_current == this) g_current = nullptr;
}

Physics* Physics::current() { return g_current; }
void Physics::SetCurrent(Physics* physics) { g_current = physics; }

Vec3 Physics::gravity() const { return Gl(impl_->world.getGravity()); }
void Physics::SetGravity(const Vec3& g) {
  if (!Finite(g)) return;
  impl_->world.setGravity(Bt(g));
  for (Entry* e : impl_->Moving())
    if (e->dynamic()) e->object->activate(true);
}

int Physics::stepCount() const { return impl_->steps; }
int Physics::objectCount() const {
  impl_->Unpark();
  return impl_->world.getNumCollisionObjects();
}

void Physics::SyncTransforms() { impl_->Sync(); }

void Physics::Step(float dt) {
  Impl& w = *impl_;
  w.Sync();
  // Written as !(dt > 0) so that NaN is refused along with zero and negative steps. The sync above
  // has happened by then, so even a refused step brings the world up to date.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // What moved before this step is older than any rest a mover finds in it.
  w.changesBase += w.changes.size();
  w.changes.clear();
  // A dt of 2.5 times kMaxStep gives 3 substeps. The small subtraction keeps rounding from adding
  // one: 2.0000002 still gives 2. Above 8 times kMaxStep the count stops growing and the substeps
  // get longer instead, so 20 times kMaxStep runs as 8 substeps of 2.5 each.
  const int n = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep - 1e-3f)), 1, kMaxSubsteps);
  const float h = dt / static_cast<float>(n);
  const float g = w.world.getGravity().y();
  for (int i = 0; i < n; ++i) {
    for (Entry* e : w.Moving())
      if (e->kind == Entry::Kind::Mover) static_cast<CharacterMover*>(e->collider)->StepGravity(h, g);
    // With 0 as the substep limit Bullet advances by exactly h, with no fixed step of its own and
    // no interpolated poses.
    w.world.stepSimulation(h, 0);
    // Poses are written before events go out, so handlers see transforms as they are after the
    // substep. Fallen objects are removed last, after the substep's contacts were delivered.
    w.WriteBack();
    w.GatherContacts();
    w.DispatchContacts();
    w.RemoveFallen();
    ++w.steps;
  }
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return;
  auto& m = impl_->masks;
  const unsigned a = 1u << static_cast<unsigned>(layerA), b = 1u << static_cast<unsigned>(layerB);
  auto ia = static_cast<std::size_t>(layerA), ib = static_cast<std::size_t>(layerB);
  // Both masks are changed, so the relation stays symmetric: turning off layers 2 and 5 clears bit
  // 5 in mask 2 and bit 2 in mask 5. GetLayerCollision can therefore read just one of them.
  m[ia] = collide ? (m[ia] | b) : (m[ia] & ~b);
  m[ib] = collide ? (m[ib] | a) : (m[ib] & ~a);
  // Broadphase filters are fixed when an object is added: add everything again.
  impl_->Unpark();
  // Tiles whose mask comes out unchanged pass StillFits and stay in the world; the others get new
  // objects with the new mask.
  for (auto& r : impl_->records)
    if (!r->dead) impl_->Rebuild(*r);
}

bool Physics::GetLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return false;
  return (impl_->masks[static_cast<std::size_t>(layerA)] >> static_cast<unsigned>(layerB)) & 1u;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      unsigned layerMask) const {
  return Raycast(origin, direction, maxDistance, hit, layerMask, nullptr);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      unsigned layerMask, bool (*accept)(const GameObject&)) const {
  impl_->Unpark();
  const Vec3 dir = Vectors::Normalized(direction);
  // A zero or non-finite direction, or a maxDistance that is zero, negative or NaN, counts as a
  // miss, and `hit` is left untouched.
  if (!Finite(origin) || !Finite(dir) || dir == Vec3(0) || !(maxDistance > 0)) return false;
  const float distance = std::min(maxDistance, kFarthestCast);
  const btVector3 from = Bt(origin), to = Bt(origin + dir * distance);
  RayCallback cb;
  cb.mask = layerMask;
  cb.hitTriggers = queriesHitTriggers;
  cb.accept = accept;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = origin + dir * hit.distance;
  hit.normal = Vectors::Normalized(Gl(cb.normal));
  // Turned to face the ray's origin, so a triangle struck from behind still gives a normal
  // pointing back at the caller.
  if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
  impl_->FillHit(hit, cb.m_collisionObject, cb.part, cb.triangle);
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::string_view layerName) const {
  const int layer = Layers::NameToLayer(layerName);
  // An unknown name hits nothing; shifting by a negative layer would be undefined.
  if (layer < 0) return false;
  return Raycast(origin, direction, maxDistance, hit, 1u << static_cast<unsigned>(layer));
}

bool Physics::CapsuleCast(const Vec3& center, float radius, float height, const Vec3& direction, float maxDistance,
                          RaycastHit& hit, unsigned layerMask) const {
  impl_->Unpark();
  const Vec3 dir = Vectors::Normalized(direction);
  if (!Finite(center) || dir == Vec3(0) || !Finite(dir) || !(maxDistance > 0) || !(radius > 0) ||
      !std::isfinite(height))
    return false;
  // `height` includes both round ends, while Bullet wants the length between their centres: height
  // 2 with radius 0.5 gives 1. A height below twice the radius gives 0, which makes a sphere.
  const btCapsuleShape capsule(radius, std::max(height - 2 * radius, 0.0f));
  SweepCallback cb;
  cb.mask = layerMask;
  cb.hitTriggers = queriesHitTriggers;
  return impl_->Sweep(capsule, center, dir, std::min(maxDistance, kFarthestCast), cb, hit);
}

void Physics::OnDeactivated(GameObject& go) {
  // The object and everything under it leave the world now; they come back at a later sync.
  std::vector<GameObject*> tree{&go};
  // Walks by index because the list grows while it is read. Rebuilding finds the components
  // inactive and builds nothing for them; once active again, their changed signature brings them
  // back.
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (Transform* c : tree[i]->transform().children()) tree.push_back(&c->gameObject());
  for (GameObject* g : tree)
    if (Record* r = impl_->Find(*g)) impl_->Rebuild(*r);
}

void Physics::OnRemoving(GameObject& go) {
  Record* r = impl_->Find(go);
  if (!r) return;
  impl_->RemoveEntries(*r);
  impl_->DropSpares(*r);
  r->dead = true;
  r->components.clear();
  // Erased at once, so that a new object at the same address does not find this dead record.
  impl_->byObject.erase(&go);
}

void Physics::Register(Component& c) {
  GameObject& go = c.gameObject();
  Record* r = impl_->Find(go);
  if (!r) {
    impl_->records.push_back(std::make_unique<Record>());
    r = impl_->records.back().get();
    r->go = &go;
    r->goId = go.instanceId();
    impl_->byObject[&go] = r;
  }
  // Registering twice adds no duplicate but still rebuilds. The order kept here decides which
  // Rigidbody counts and the order of a body's parts.
  if (std::find(r->components.begin(), r->components.end(), &c) == r->components.end()) r->components.push_back(&c);
  impl_->Rebuild(*r);
}

void Physics::Unregister(Component& c) {
  Record* r = impl_->Find(c.gameObject());
  if (!r) return;
  std::erase(r->components, &c);
  if (auto* col = dynamic_cast<Collider*>(&c)) impl_->DropSpares(*r, col);
  // With no components left the record is retired as in OnRemoving. If one registers later it gets
  // a new record, whether or not this one has been erased yet.
  if (r->components.empty()) {
    impl_->RemoveEntries(*r);
    impl_->DropSpares(*r);
    r->dead = true;
    impl_->byObject.erase(r->go);
    return;
  }
  impl_->Rebuild(*r);
}

void Physics::Refresh(GameObject& go) {
  // Rebuilds at once, whatever the signature says, so the world is right before the next sync.
  if (Record* r = impl_->Find(go)) impl_->Rebuild(*r);
}

// Only colliders built into a body's compound have one. For a trigger, or a collider that cannot
// join, the answer is null even with a Rigidbody on the same object.
Rigidbody* Physics::AttachedBody(const Collider& c) const {
  Record* r = impl_->Find(c.gameObject());
  if (!r) return nullptr;
  for (auto& e : r->entries)
    if (std::find(e->parts.begin(), e->parts.end(), &c) != e->parts.end()) return e->body;
  return nullptr;
}

bool Physics::InWorld(const Collider& c) const {
  Record* r = impl_->Find(c.gameObject());
  if (!r) return false;
  // Parked tiles sit among the spares and do not count, so a mesh just cleared is already reported
  // as out of the world.
  for (auto& e : r->entries)
    if (e->collider == &c || std::find(e->parts.begin(), e->parts.end(), &c) != e->parts.end()) return true;
  return false;
}

bool Physics::BodyVelocity(const Rigidbody& rb, Vec3* linear, Vec3* angular) const {
  Entry* e = impl_->EntryOf(rb);
  if (!e) return false;
  auto* body = static_cast<btRigidBody*>(e->object.get());
  if (linear) *linear = Gl(body->getLinearVelocity());
  if (angular) *angular = Gl(body->getAngularVelocity());
  return true;
}

void Physics::SetBodyVelocity(const Rigidbody& rb, const Vec3* linear, const Vec3* angular) {
  Entry* e = impl_->EntryOf(rb);
  if (!e || !e->dynamic()) return;
  auto* body = static_cast<btRigidBody*>(e->object.get());
  if (linear) body->setLinearVelocity(Bt(*linear));
  if (angular) body->setAngularVelocity(Bt(*angular));
  // Bullet does not move a sleeping body, so a velocity set on one would have no effect without
  // waking it.
  body->activate(true);
}

bool Physics::BodySleeping(const Rigidbody& rb) const {
  // Taking parked tiles out can wake the bodies lying on them, so it has to happen before the
  // state is read.
  impl_->Unpark();
  Entry* e = impl_->EntryOf(rb);
  return e && e->object->getActivationState() == ISLAND_SLEEPING;
}

void Physics::WakeBody(const Rigidbody& rb) {
  if (Entry* e = impl_->EntryOf(rb)) e->object->activate(true);
}

bool Physics::MoverCenter(CharacterMover& m, Vec3& center, bool sync) {
  impl_->Unpark();
  Record* r = impl_->Find(m.gameObject());
  if (!r) return false;
  if (sync) impl_->SyncRecord(*r);
  // Looked up after the sync, since a rebuild replaces the mover's entry and an earlier pointer
  // would dangle.
  Entry* e = impl_->EntryOf(m);
  if (!e) return false;
  center = Gl(e->object->getWorldTransform().getOrigin());
  return true;
}

void Physics::PlaceMover(CharacterMover& m, const Vec3& center) {
  impl_->Unpark();
  Entry* e = impl_->EntryOf(m);
  if (!e || !Finite(center)) return;
  // Placing a mover where it already stands logs no change, so those resting nearby need not look
  // again.
  const bool moved = !Vectors::Exact(Gl(e->object->getWorldTransform().getOrigin()), center);
  if (moved) impl_->NoteChange(*e);
  e->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  impl_->world.updateSingleAabb(e->object.get());
  if (moved) impl_->NoteChange(*e);
  Transform& t = m.transform();
  // The inverse of Pose: a centre of (3, 1, 0) with offset (0, 1, 0) and no rotation puts the
  // transform at (3, 0, 0). The transform is then read back into the last placement, or the next
  // sync would take this for an outside move.
  t.SetPosition(center - t.rotation() * e->offset);
  e->lastPosition = t.position();
  e->lastRotation = t.rotation();
}

bool Physics::SweepMover(const CharacterMover& m, const Vec3& center, const Vec3& dir, float distance,
                         RaycastHit& hit) const {
  impl_->Unpark();
  Entry* e = impl_->EntryOf(m);
  if (!e || !(distance > 0)) return false;
  SweepCallback cb;
  cb.group = static_cast<unsigned>(e->group);
  cb.mask = static_cast<unsigned>(e->mask);
  cb.ignore = e->object.get();
  cb.onlyFixed = true;
  // A mover's first shape is its exact capsule, which is convex as this cast requires. Its own
  // object is ignored, as the grown capsule in the world would otherwise stop it at once.
  auto* shape = static_cast<const btConvexShape*>(Native(*e->shapes.front()));
  return impl_->Sweep(*shape, center, dir, distance, cb, hit);
}

bool Physics::MoverPenetration(const CharacterMover& m, const Vec3& center, Vec3& push) {
  impl_->Unpark();
  Entry* e = impl_->EntryOf(m);
  if (!e) return false;
  // A probe with the exact capsule, outside the world: the grown one overlaps on purpose.
  btCollisionObject probe;
  probe.setCollisionShape(Native(*e->shapes.front()));
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  PenetrationCallback cb;
  cb.self = &probe;
  cb.owner = e->object.get();
  cb.m_collisionFilterGroup = e->group;
  cb.m_collisionFilterMask = e->mask;
  impl_->world.contactTest(&probe, cb);
  // The push stays zero unless some contact was deeper than the slop. It resolves the single
  // deepest contact, so after applying it the mover may still overlap something else.
  if (cb.push.fuzzyZero()) return false;
  push = Gl(cb.push);
  return true;
}

std::uint64_t Physics::FixedChangeCount() const {
  // Removing parked tiles logs changes, so it is done before counting; otherwise those would later
  // look newer than the count returned here.
  impl_->Unpark();
  return impl_->ChangeCount();
}

namespace {
// The box a mover's shape covers at `center`, grown by `reach` on every side.
void ReachBox(const Entry& e, const Vec3& center, float reach, btVector3& lo, btVector3& hi) {
  Native(*e.shapes.front())->getAabb(btTransform(btQuaternion::getIdentity(), Bt(center)), lo, hi);
  const btScalar r = std::max(reach, 0.0f);
  lo -= btVector3(r, r, r);
  hi += btVector3(r, r, r);
}
}  // namespace

bool Physics::FixedUnchangedNear(const CharacterMover& m, const Vec3& center, float reach,
                                 std::uint64_t since) const {
  impl_->Unpark();
  Entry* e = impl_->EntryOf(m);
  if (!e) return false;
  btVector3 lo, hi;
  ReachBox(*e, center, reach, lo, hi);
  // False means "look again" rather than "something moved": it also comes back when the mover has
  // no entry or the log no longer reaches back to `since`.
  return impl_->UnchangedSince(since, lo, hi);
}

namespace {
// Whether every triangle of a static mesh inside a box lies flat at one height, and whether
// one of them is under a point (x, z).
struct FlatTriangles : btTriangleCallback {
  // Triangles arrive in the mesh's own coordinates. originY lifts their heights into the world so
  // that several meshes can be compared, while x and z hold the point already moved into the
  // current mesh's coordinates.
  btScalar originY = 0, x = 0, z = 0;
  bool set = false, flat = true, under = false;
  btScalar height = 0;
  void processTriangle(btVector3* t, int, int) override {
    for (int k = 0; k < 3; ++k) {
      const btScalar y = t[k].y() + originY;
      if (!set) {
        height = y;
        set = true;
      }
      // Compared exactly, so the slightest slope or step makes the ground not flat. `height` is
      // the first corner seen and keeps its value across meshes: tiles at 0 and 0.25 in one box do
      // not count as flat.
      flat = flat && y == height;
    }
    if (under) return;
    // Inside or on the edge of the triangle seen from above, either winding.
    auto side = [&](const btVector3& a, const btVector3& b) {
      // Twice the signed area seen from above: its sign tells on which side of a-b the point lies.
      // For corners (0, 0), (2, 0), (0, 2) in x and z, the point (0.5, 0.5) gives 1, 2 and 1, so
      // it is inside; (3, 0.5) gives -3 for the second edge but 1 for the first, so it is outside.
      return (b.x() - a.x()) * (z - a.z()) - (b.z() - a.z()) * (x - a.x());
    };
    const btScalar s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
    under = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  }
};

// What a mover's probe could meet in a box: only flat static meshes, or something else.
struct FlatGroundCallback : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  unsigned group = 0, mask = 0;
  btVector3 lo, hi;
  FlatTriangles triangles;
  bool other = false;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Skips what would not stop the mover: itself, dynamic bodies, triggers and layers it does not
    // collide with.
    if (o == self || !o->isStaticOrKinematicObject() || !QueryAccepts(proxy, group, mask, false)) return true;
    const btTransform& pose = o->getWorldTransform();
    // Heights are read by adding the mesh's y alone, which is right only for an unrotated mesh. A
    // turned one counts as something else, and so does a collider of any other shape, even a flat
    // one.
    if (!IsSolidStaticMesh(o) || pose.getBasis() != btMatrix3x3::getIdentity()) {
      other = true;
      // The verdict rests in `other` and in the triangle flags, which nothing resets, so it holds
      // even if the broadphase keeps calling after a false.
      return false;
    }
    auto* mesh = static_cast<const btConcaveShape*>(o->getCollisionShape());
    triangles.originY = pose.getOrigin().y();
    triangles.x = (lo.x() + hi.x()) * 0.5f - pose.getOrigin().x();
    triangles.z = (lo.z() + hi.z()) * 0.5f - pose.getOrigin().z();
    mesh->processAllTriangles(&triangles, lo - pose.getOrigin(), hi - pose.getOrigin());
    return triangles.flat;
  }
};
}  // namespace

bool Physics::FlatGroundUnder(const CharacterMover& m, const Vec3& center, float reach, float& height) const {
  impl_->Unpark();
  Entry* e = impl_->EntryOf(m);
  if (!e) return false;
  btVector3 lo, hi;
  ReachBox(*e, center, reach, lo, hi);
  FlatGroundCallback cb;
  cb.self = e->object.get();
  cb.group = static_cast<unsigned>(e->group);
  cb.mask = static_cast<unsigned>(e->mask);
  cb.lo = lo;
  cb.hi = hi;
  // The box is centred on the capsule's axis, so its middle is the point under the capsule.
  impl_->world.getBroadphase()->aabbTest(lo, hi, cb);
  // A box with no triangles leaves `flat` true, so `under` is needed as well: flat ground beside
  // the mover but a hole beneath its axis gives false. `height` is written on success only.
  if (cb.other || !cb.triangles.flat || !cb.triangles.under) return false;
  height = cb.triangles.height;
  return true;
}
