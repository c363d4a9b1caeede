/*
 * Feeds a key repeater made-up times: Due gives the held key's text when a repeat is due, and
 * nothing otherwise.
 */
#include "platform/host/key_repeat.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

TEST(KeyRepeat, HeldKeyRepeatsAfterTheDelayThenSteadily) {
  KeyRepeat r;
  r.Press(4, "a", 10.0);
  EXPECT_FALSE(r.Due(10.0));
  EXPECT_FALSE(r.Due(10.499));
  EXPECT_EQ(r.Due(10.5), "a");
  EXPECT_FALSE(r.Due(10.55));
  EXPECT_EQ(r.Due(10.6), "a");
  EXPECT_EQ(r.Due(10.71), "a");
  r.Release(4);
  EXPECT_FALSE(r.Due(20.0));
}

TEST(KeyRepeat, OnlyTheKeyPressedLastRepeats) {
  KeyRepeat r;
  r.Press(4, "a", 0.0);
  // The new press starts its own delay: 0.3 + 0.5 = 0.8, so 0.6 is too early.
  r.Press(5, "b", 0.3);
  r.Release(4);  // the earlier key let go: the later one still repeats
  EXPECT_FALSE(r.Due(0.6));
  EXPECT_EQ(r.Due(0.8), "b");
  r.ReleaseAll();
  EXPECT_FALSE(r.Due(5.0));
}

TEST(KeyRepeat, RepeatsMissedWhileHeldUpAreNotMadeUp) {
  KeyRepeat r;
  r.Press(7, "x", 0.0);
  // However late the call, it gives one repeat, and the next is due 0.1 after it.
  EXPECT_EQ(r.Due(3.0), "x");
  EXPECT_FALSE(r.Due(3.0));
  EXPECT_FALSE(r.Due(3.09));
  EXPECT_EQ(r.Due(3.1), "x");
}

}  // namespace
}  // namespace kelmo
