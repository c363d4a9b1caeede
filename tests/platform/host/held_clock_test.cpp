#include "platform/host/held_clock.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

TEST(HeldClock, StandsStillWhileHeldAndOwesNothingAfter) {
  HeldClock c;
  EXPECT_EQ(c.Read(5), 5);
  c.Hold(10);
  EXPECT_EQ(c.Read(10), 10);
  EXPECT_EQ(c.Read(40), 10);
  c.Hold(20);  // held already: the first hold counts
  c.Release(40);
  EXPECT_FALSE(c.Held());
  EXPECT_EQ(c.Read(41), 11);
  c.Release(50);  // not held: nothing taken off
  EXPECT_EQ(c.Read(50), 20);
  c.Hold(60);
  c.Release(62);
  EXPECT_EQ(c.Read(70), 38);
}

}  // namespace
}  // namespace kelmo
