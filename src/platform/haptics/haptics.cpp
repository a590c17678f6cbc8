/*
 * Turns requests into a record entry and a rumble on the backend. Impact and Notification check
 * the kind and pick its rumble from a table; Pulse has a fixed one. All three end in Send, which
 * stamps the frame set last.
 */
#include "platform/haptics/haptics.hpp"

#include "platform/log/debug.hpp"

#include <array>

namespace {
// Not owned; the destructor clears it when the current service dies.
Haptics* gCurrent = nullptr;

// The tables are indexed by the enumerator's number, so their order must follow the enums, and a
// new kind also needs the limit in Known raised.
constexpr std::array<const char*, 3> kImpactNames = {"light", "medium", "heavy"};
constexpr std::array<const char*, 3> kNotificationNames = {"success", "warning", "error"};
// Strength and length grow with the kind: a light tap up to a heavy thud, a success
// blip up to an error buzz.
constexpr std::array<Haptics::Rumble, 3> kImpactRumble = {{{0.25f, 0.02f}, {0.5f, 0.04f}, {1.0f, 0.06f}}};
constexpr std::array<Haptics::Rumble, 3> kNotificationRumble = {{{0.4f, 0.05f}, {0.6f, 0.08f}, {0.9f, 0.12f}}};

bool Known(int kind) { return kind >= 0 && kind < 3; }

// The type of `none` comes from the table alone, so a string literal or a Rumble converts to the
// entry type.
template <class Table>
auto Entry(const Table& table, int kind, typename Table::value_type none) {
  return Known(kind) ? table[static_cast<std::size_t>(kind)] : none;
}
}  // namespace

std::string Haptics::Request::Name() const {
  switch (type) {
    case Type::Impact:
      return std::string("impact ") + Entry(kImpactNames, kind, "unknown");
    case Type::Notification:
      return std::string("notification ") + Entry(kNotificationNames, kind, "unknown");
    case Type::Pulse:
      break;
  }
  return "pulse";
}

Haptics::Rumble Haptics::RumbleFor(ImpactKind kind) {
  return Entry(kImpactRumble, static_cast<int>(kind), Rumble{0, 0});
}
Haptics::Rumble Haptics::RumbleFor(NotificationKind kind) {
  return Entry(kNotificationRumble, static_cast<int>(kind), Rumble{0, 0});
}

Haptics::~Haptics() {
  if (gCurrent == this) gCurrent = nullptr;
}

Haptics* Haptics::current() { return gCurrent; }
void Haptics::SetCurrent(Haptics* haptics) { gCurrent = haptics; }

void Haptics::Impact(ImpactKind kind) {
  int k = static_cast<int>(kind);
  if (!Known(k)) {
    Debug::Log("Haptics: unknown impact kind {0}", k);
    return;
  }
  Send(Type::Impact, k, RumbleFor(kind));
}

void Haptics::Notification(NotificationKind kind) {
  int k = static_cast<int>(kind);
  if (!Known(k)) {
    Debug::Log("Haptics: unknown notification kind {0}", k);
    return;
  }
  Send(Type::Notification, k, RumbleFor(kind));
}

void Haptics::Pulse() { Send(Type::Pulse, 0, kPulse); }

void Haptics::Send(Type type, int kind, Rumble rumble) {
  // At 512 entries the oldest 256 go in one block, leaving 257 after the push; trimming in blocks
  // keeps the costly shift to the front rare.
  if (requests_.size() >= 2 * kRequestsKept) {
    requests_.erase(requests_.begin(), requests_.begin() + kRequestsKept);
    requestsDropped_ += kRequestsKept;
  }
  requests_.push_back({type, kind, frame_});
  // Recorded first, so the record is the same with or without a backend.
  if (backend_) backend_->Rumble(rumble.strength, rumble.seconds);
}
