#include "feedback/haptics.hpp"

#include "feedback/co_task.hpp"
#include "platform/haptics/haptic.hpp"
#include "platform/store/prefs.hpp"

namespace {
bool HapticsOn() { return Prefs::GetInt("ToggleHaptic", 1) == 1; }

// The waits run on unscaled time: a loss stops game time, and its pulses belong to it,
// not to whatever comes after the time scale is restored.
Routine Pulses(int n) {
  for (int i = 0; i < n; ++i) {
    HapticAndroid::HapticFeedback();
    co_await WaitSecondsRealtime{0.1f};
  }
}
}  // namespace

bool HapticAndroid::HapticFeedback() {
  if (!HapticsOn()) return false;
  Haptic::Pulse();
  return true;
}

namespace Utils {
void HapticImpact(int type) {
  if (type < 0 || type > 2) return;
  if (HapticsOn()) Haptic::Impact(static_cast<Haptics::ImpactKind>(type));
  CoTask(Pulses(type + 1), true);
}

void HapticNotification(int type) {
  if (type < 0 || type > 2) return;
  if (HapticsOn()) Haptic::Notification(static_cast<Haptics::NotificationKind>(type));
  CoTask(Pulses(type + 1), true);
}
}  // namespace Utils
