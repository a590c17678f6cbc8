// Wiring checks stop a checking build where the fault is and cost a release build nothing.
#include "platform/log/check.hpp"

#include <gtest/gtest.h>

TEST(CheckTest, AFailedCheckStopsACheckingBuildAndReleaseBuildsSkipIt) {
  int evaluated = 0;
  POGOSAW_ASSERT((++evaluated, true), "a check that holds");
#ifdef NDEBUG
  EXPECT_EQ(evaluated, 0) << "compiled to nothing";
  POGOSAW_ASSERT(false, "never looked at");
#else
  EXPECT_EQ(evaluated, 1);
  EXPECT_DEATH(POGOSAW_ASSERT(1 + 1 == 3, "arithmetic"), "check_test.cpp:[0-9]+: check failed: arithmetic \\(1 \\+ 1 == 3\\)");
#endif
}
