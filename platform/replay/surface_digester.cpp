#include "platform/replay/surface_digester.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/replay/picture_digest.h"
#include "platform/replay/recording.h"

namespace kelmo::recording {

namespace {

constexpr std::size_t kBandBytes = static_cast<std::size_t>(kScreenWidth) * DrawnArea::kBand;
constexpr std::uint64_t kBandPower = Power(kFnvPrime, kBandBytes);

// The OR of a band's bytes, a word at a time, in four chains that do not wait on each other.
std::uint64_t Ored(const std::uint8_t* band) {
  std::array<std::uint64_t, 4> all{};
  for (std::size_t i = 0; i < kBandBytes; i += 8 * all.size()) {
    for (std::size_t k = 0; k < all.size(); ++k) {
      std::uint64_t w = 0;
      std::memcpy(&w, band + i + 8 * k, sizeof w);
      all[k] |= w;
    }
  }
  return all[0] | all[1] | all[2] | all[3];
}

}  // namespace

std::uint64_t SurfaceDigester::Of(const Video& v) {
  if (format_ != 1) return SurfaceDigest(v, format_);
  if (video_ != &v) {
    video_ = &v;
    for (Band& b : bands_) b.known = 0;
  }
  std::uint64_t h = kDigestStart;
  for (int k = 0; k < kBands; ++k) {
    Band& band = bands_[k];
    if (band.writes != v.BandWrites(k)) {
      band.writes = v.BandWrites(k);
      band.known = 0;
    }
    const unsigned nibble = h & 15;
    if ((band.known >> nibble) & 1) {
      h = h * kBandPower + band.added[nibble];
      continue;
    }
    const std::uint8_t* bytes = v.Pixels() + k * kBandBytes;
    const std::uint64_t all = Ored(bytes);
    if (all == 0) {
      // Black: XOR with zero leaves every hash as it is.
      band.added.fill(0);
      band.known = 0xffff;
      h *= kBandPower;
      continue;
    }
    const std::uint64_t next =
        DigestFrom(h, std::string_view(reinterpret_cast<const char*>(bytes), kBandBytes));
    if ((all & 0xf0f0f0f0f0f0f0f0ull) == 0) {
      band.added[nibble] = next - h * kBandPower;
      band.known |= static_cast<std::uint16_t>(1u << nibble);
    }  // else the low byte of h counts, not its nibble: nothing kept
    h = next;
  }
  return h;
}

}  // namespace kelmo::recording
