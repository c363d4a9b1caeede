#include "platform/random.h"

#include <bit>

namespace kelmo {

void Random::Randomize(double seed) { engine_.seed(std::bit_cast<std::uint64_t>(seed)); }

double Random::Rnd() {
  // 53 random bits fill a double's mantissa exactly, so 1 is never reached.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace kelmo
