#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/pace.h"
#include "platform/platform.h"

namespace kelmo {

Clock::Clock(Platform& p) : p_(p), origin_(p.backend.ClockOrigin()) {}

void Clock::Sync() {
  // A quiet back end would have returned the time it was given.
  if (model_ >= p_.backend.QuietUntil()) model_ = std::max(model_, p_.backend.Advance(model_, p_));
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

float Clock::ReadingAt(double model) const {
  // model_ never decreases, so neither does the tick count.
  return static_cast<float>(std::floor((origin_ + model) * kTicksPerSecond) / kTicksPerSecond);
}

float Clock::Now() {
  Spend(pace::kClockRead);
  return ReadingAt(model_);
}

void Clock::WaitPast(double reading) {
  for (;;) {
    if (!ReadsAtOnce(reading)) Spend(pace::kClockRead);
    if (ReadingAt(model_) > reading) return;
  }
}

namespace {

// The first n in [lo, hi) for which `holds` (false, then true, as n grows); hi when none.
template <typename Holds>
std::int64_t First(std::int64_t lo, std::int64_t hi, Holds holds) {
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

// Within one binade of the doubles, [2^(e-1), 2^e), the doubles are the multiples of one
// spacing, so each read adds the same rounded cost d to the time, exactly: read j leaves the
// time at x + j·d, and every product and sum below is exact. The syncs (the time moved on by
// kSyncInterval since the last one) then come every n reads, and the reading changes where
// ReadingAt says. So the reads up to the first that reads past `reading`, reaches a sync the
// back end wants, or leaves the binade are taken at once, the syncs among them done as the
// quiet back end would have had them: each at its very time.
bool Clock::ReadsAtOnce(double reading) {
  constexpr double kCost = pace::kClockRead;
  const double x = model_;
  if (!(x >= 0.125)) return false;  // a few thousand reads reach it; below, spacings vary
  int e = 0;
  std::frexp(x, &e);
  const double end = std::ldexp(1.0, e);
  const double spacing = std::ldexp(1.0, e - 53);
  // A sum halfway between two doubles rounds to the even one: the steps would differ.
  if (std::fmod(kCost, spacing) == spacing / 2) return false;
  const double d = (x + kCost) - x;
  if (!(d > 0) || !(end - x > kCost)) return false;
  const auto at = [&](std::int64_t j) { return x + static_cast<double>(j) * d; };
  // Reads 1..m stay in the binade: read j starts from at(j - 1) < end - kCost.
  const auto span = static_cast<std::int64_t>((end - x) / d) + 2;
  const std::int64_t m = First(1, span, [&](std::int64_t j) { return !(end - at(j) > kCost); });
  const std::int64_t past =
      First(1, m + 1, [&](std::int64_t j) { return ReadingAt(at(j)) > reading; });
  const std::int64_t sync =
      First(1, m + 1, [&](std::int64_t j) { return at(j) - synced_ >= pace::kSyncInterval; });
  auto every = static_cast<std::int64_t>(pace::kSyncInterval / d);
  while (every > 1 && static_cast<double>(every - 1) * d >= pace::kSyncInterval) --every;
  while (static_cast<double>(every) * d < pace::kSyncInterval) ++every;
  const double quiet = p_.backend.QuietUntil();
  const std::int64_t wanted =
      sync > m ? m + 1 : sync + every * First(0, (m - sync) / every + 1, [&](std::int64_t k) {
                                  return at(sync + k * every) >= quiet;
                                });
  const std::int64_t taken = std::min({past, wanted, m});
  model_ = at(taken);
  if (taken == wanted) {
    Sync();
  } else if (sync <= taken) {
    synced_ = at(sync + (taken - sync) / every * every);
  }
  return true;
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
