/*
 * Reports a failed check on standard error, flushes so the message gets out, then aborts.
 */
#include "platform/log/check.hpp"

#include <cstdio>
#include <cstdlib>

namespace Debug {
void CheckFailed(const char* condition, const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}
}  // namespace Debug
