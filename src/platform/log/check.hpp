#pragma once
// Checks of the wiring: a partner a component was built to find, a handle that must still be
// alive, an index inside its table. In the dev, asan and ci builds a failed check says what
// and where on standard error and stops the program, so that the fault shows where it is
// made; release builds (NDEBUG) compile the check to nothing, and the quiet early return
// that follows it keeps the game running.
//
//   POGOSAW_ASSERT(reg, "a character without the match's registry");
//   if (!reg) return;

namespace Debug {
[[noreturn]] void CheckFailed(const char* condition, const char* what, const char* file, int line);
}  // namespace Debug

#ifdef NDEBUG
#define POGOSAW_ASSERT(condition, what) static_cast<void>(0)
#else
#define POGOSAW_ASSERT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::Debug::CheckFailed(#condition, what, __FILE__, __LINE__))
#endif
