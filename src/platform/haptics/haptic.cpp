/*
 * Looks the current service up on every call, so no pointer to a replaced or destroyed one is
 * kept.
 */
#include "platform/haptics/haptic.hpp"

void Haptic::Impact(Haptics::ImpactKind kind) {
  if (Haptics* h = Haptics::current()) h->Impact(kind);
}

void Haptic::Notification(Haptics::NotificationKind kind) {
  if (Haptics* h = Haptics::current()) h->Notification(kind);
}

void Haptic::Pulse() {
  if (Haptics* h = Haptics::current()) h->Pulse();
}
