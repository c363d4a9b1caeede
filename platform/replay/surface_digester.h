#pragma once
// A recording's picture digest taken over and over of one surface: the digest of format 1 is
// FNV-1a over the whole surface, and most of a surface is as it was the second before.
#include <array>
#include <cstdint>

#include "platform/video.h"

namespace kelmo::recording {

// SurfaceDigest(v, format), the same to the bit. In format 1, over a band (16 rows) of the
// surface FNV-1a's hash goes from h to P^n * h + a, where `a` depends only on the band's bytes
// and the low nibble of h (the bytes being colour numbers, below 16): `a` is kept for each
// nibble met until the band is drawn into (Video::BandWrites), and an unchanged band costs a
// multiplication.
class SurfaceDigester {
 public:
  explicit SurfaceDigester(int format) : format_(format) {}
  std::uint64_t Of(const Video& v);

 private:
  static constexpr int kBands = DrawnArea::kBands;
  struct Band {
    std::uint64_t writes = 0;  // BandWrites when `added` was worked out
    std::uint16_t known = 0;   // bit s: added[s] holds, for a hash whose low nibble is s
    std::array<std::uint64_t, 16> added{};
  };

  int format_;
  const Video* video_ = nullptr;  // whose bands these are
  std::array<Band, kBands> bands_{};
};

}  // namespace kelmo::recording
