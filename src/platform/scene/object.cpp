/*
 * Issues object ids that pair a slot index in the low 32 bits with that slot's generation in the
 * high 32 bits. Register makes the generation odd and Unregister makes it even, so an old id stops
 * matching even after its slot is reused.
 */
#include "platform/scene/object.hpp"

#include <vector>

namespace {
struct Slots {
  std::vector<std::uint32_t> generation;  // odd = in use
  std::vector<std::uint32_t> freeList;
};
Slots& Table() {
  static Slots s;
  return s;
}
ObjectId Make(std::uint32_t index, std::uint32_t gen) { return (static_cast<ObjectId>(gen) << 32) | index; }
}  // namespace

ObjectId ObjectRegistry::Register() {
  Slots& s = Table();
  std::uint32_t index;
  if (!s.freeList.empty()) {
    index = s.freeList.back();
    s.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.generation.size());
    s.generation.push_back(0);
  }
  std::uint32_t gen = ++s.generation[index];  // now odd
  return Make(index, gen);
}

void ObjectRegistry::Unregister(ObjectId id) {
  // An id that is already gone stops here, so Retire followed by the destructor frees the slot
  // once.
  if (!Alive(id)) return;
  Slots& s = Table();
  std::uint32_t index = static_cast<std::uint32_t>(id);
  ++s.generation[index];  // now even: every old id is gone
  s.freeList.push_back(index);
}

bool ObjectRegistry::Alive(ObjectId id) {
  if (id == 0) return false;
  Slots& s = Table();
  std::uint32_t index = static_cast<std::uint32_t>(id);
  return index < s.generation.size() && s.generation[index] == static_cast<std::uint32_t>(id >> 32);
}
