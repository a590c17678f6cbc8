#pragma once
// Game code's view of haptics: forwards to `Haptics::current()`, and does nothing while
// there is none.
#include "platform/haptics/haptics.hpp"

namespace Haptic {
void Impact(Haptics::ImpactKind kind);
void Notification(Haptics::NotificationKind kind);
void Pulse();
}  // namespace Haptic
