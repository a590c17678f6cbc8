#pragma once
// Haptic feedback: an impact or notification kind for the haptics service, then a few
// short key-press pulses, 0.1 s apart. Everything is gated by the stored "ToggleHaptic".
namespace Utils {
/// 0 light (1 pulse), 1 medium (2), 2 heavy (3); other types do nothing.
void HapticImpact(int type);
/// 0 success (1 pulse), 1 warning (2), 2 error (3); other types do nothing.
void HapticNotification(int type);
}  // namespace Utils

namespace HapticAndroid {
/// The short key-press pulse on the game's view; false when haptics are switched off.
bool HapticFeedback();
}  // namespace HapticAndroid
