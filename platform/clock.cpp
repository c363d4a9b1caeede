/*
 * Keeps the modelled time, which Spend and Delay move on by the cost of work, and brings it in
 * step with the back end at intervals. Sleep and Hold wait in slices, with an IdleWait announcing
 * when the wait ends.
 */
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/pace.h"
#include "platform/platform.h"

namespace kelmo {

Clock::Clock(Platform& p) : p_(p), origin_(p.backend.ClockOrigin()) {}

void Clock::Sync() {
  model_ = std::max(model_, p_.backend.Advance(model_, p_));
  synced_ = model_;
}

void Clock::Spend(double seconds) {
  if (seconds > 0) model_ += seconds;
  // Small costs add up to kSyncInterval before the back end is called.
  if (model_ - synced_ >= pace::kSyncInterval) Sync();
}

void Clock::Delay(long iterations) {
  if (iterations > 0) Spend(static_cast<double>(iterations) * pace::kDelayIteration);
}

// Rounds down to a whole tick: with origin 0, 1.0 s is 18.2 ticks, cut to 18, and reads as about
// 0.989.
float Clock::Now() {
  Spend(pace::kClockRead);
  // model_ never decreases, so neither does the tick count.
  return static_cast<float>(std::floor((origin_ + model_) * kTicksPerSecond) / kTicksPerSecond);
}

void Clock::Sleep(int seconds) {
  const std::uint64_t presses = p_.keyboard.Presses();
  const double start = model_;
  IdleWait idle(*this, seconds > 0 ? start + seconds : kForever);
  for (;;) {
    Sync();
    p_.backend.WantKey(model_, p_);
    // Only a press during the wait ends it; what was queued before does not.
    if (p_.keyboard.Presses() != presses) return;
    if (seconds > 0 && model_ - start >= seconds) return;
    Spend(pace::kWaitSlice);
  }
}

void Clock::Hold(double seconds) {
  const double end = model_ + seconds;
  IdleWait idle(*this, end);
  while (model_ < end) {
    Sync();
    Spend(std::min(pace::kWaitSlice, end - model_));
  }
}

}  // namespace kelmo
