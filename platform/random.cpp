#include "platform/random.h"

#include <cstdint>
#include <cstring>

namespace kelmo {

void Random::Randomize(double seed) {
  std::uint64_t bits = 0;  // the double's bits (std::bit_cast, where every library has it)
  std::memcpy(&bits, &seed, sizeof bits);
  engine_.seed(bits);
}

double Random::Rnd() {
  // 53 random bits fill a double's mantissa exactly, so 1 is never reached.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace kelmo
