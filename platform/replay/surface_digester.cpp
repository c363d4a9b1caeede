/*
 * Digests a format 1 surface band by band, each starting from the hash the one before left. Other
 * formats go straight to SurfaceDigest. A band with a term kept for that hash's low nibble skips
 * its bytes.
 */
#include "platform/replay/surface_digester.h"

#include <cstddef>
#include <string_view>

#include "platform/replay/picture_digest.h"
#include "platform/replay/recording.h"

namespace kelmo::recording {

namespace {

constexpr std::size_t kBandBytes = static_cast<std::size_t>(kScreenWidth) * DrawnArea::kBand;
constexpr std::uint64_t kBandPower = Power(kFnvPrime, kBandBytes);

}  // namespace

std::uint64_t SurfaceDigester::Of(const Video& v) {
  if (format_ != 1) return SurfaceDigest(v, format_);
  if (video_ != &v) {
    video_ = &v;
    // Two surfaces can have equal write counts, so the counts alone would not expose terms worked
    // out from the other one.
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
    std::uint64_t all = 0;
    const std::uint64_t next =
        DigestFrom(h, std::string_view(reinterpret_cast<const char*>(bytes), kBandBytes), all);
    if (all == 0) {
      // Black: XOR with zero leaves every hash as it is.
      band.added.fill(0);
      band.known = 0xffff;
    } else if ((all & 0xf0f0f0f0f0f0f0f0ull) == 0) {
      // Unsigned arithmetic wraps modulo 2^64, so adding this back to h * kBandPower gives next
      // exactly, even where next is the smaller.
      band.added[nibble] = next - h * kBandPower;
      band.known |= static_cast<std::uint16_t>(1u << nibble);
    }  // else the low byte of h counts, not its nibble: nothing kept
    h = next;
  }
  return h;
}

}  // namespace kelmo::recording
