/*
 * Checks that Prefs passes its calls to whichever Store is current, and that without one it reads
 * defaults and drops writes.
 */
#include "platform/store/prefs.hpp"

#include "platform/store/store.hpp"

#include <gtest/gtest.h>

namespace {
TEST(Prefs, WithoutCurrentStoreReadsDefaultAndIgnoresWrites) {
  // The current store is shared by the whole process, so each test here sets it first.
  Store::SetCurrent(nullptr);
  Prefs::SetInt("Level", 5);
  EXPECT_EQ(Prefs::GetInt("Level", 1), 1);
  EXPECT_FALSE(Prefs::HasKey("Level"));
}

TEST(Prefs, ForwardsToCurrentStore) {
  Store store;
  Store::SetCurrent(&store);
  Prefs::SetInt("Level", 5);
  EXPECT_EQ(store.GetInt("Level", 1), 5);
  EXPECT_EQ(Prefs::GetInt("Level", 1), 5);
  EXPECT_TRUE(Prefs::HasKey("Level"));
  Store::SetCurrent(nullptr);
}

TEST(Prefs, DestroyedStoreStopsBeingCurrent) {
  {
    Store store;
    Store::SetCurrent(&store);
  }
  EXPECT_EQ(Store::current(), nullptr);
  EXPECT_EQ(Prefs::GetInt("Level", 1), 1);
}
}  // namespace
