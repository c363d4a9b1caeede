#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"

namespace kelmo {

// The volume of the command line, 0..100, that the game plays at unless told otherwise.
constexpr int kDefaultVolume = 40;

// The square wave's peak for a volume of 0..100 (clamped): 0 is silent, 100 the loudest.
//
// A square wave's RMS level equals its peak, and its odd harmonics fall where the ear is most
// sensitive (1 to 4 kHz), so it sounds much louder and harsher than music of the same peak.
// A fixed peak of 0.15 (-16.5 dBFS RMS) is about as loud as mastered music (around -14 LUFS):
// in headphones set for music the beeps stab. The default of 40 gives 0.072 (-23 dBFS), the
// level broadcast speech is kept at (EBU R128, -23 LUFS), 6 dB below 0.15. The peak grows with the
// square of the volume, which follows perceived loudness closely enough for a slider; 100 gives
// 0.45, loud yet with headroom.
float VolumeAmplitude(int volume);

// The tone generator's voice: a square wave whose phase runs on across note changes, its edges
// band-limited (PolyBLEP) so that high notes do not alias, and a short fade wherever the sound
// starts or stops so that rests do not click. Each note lasts its length rounded to whole
// samples. Not thread-safe: the owner locks around Queue and Render.
class SquareWave {
 public:
  explicit SquareWave(int sampleRate, float volume = 0.15f, double fadeSeconds = 0.002);

  // Appends notes after those still to be played.
  void Queue(const std::vector<Note>& notes);
  // Writes the next `count` samples (-volume .. volume; 0 in silence).
  void Render(float* out, int count);

  // Samples of sound queued and not yet played.
  std::int64_t PendingSamples() const;
  bool Idle() const { return notes_.empty(); }
  int SampleRate() const { return rate_; }

  // Samples of a note of `seconds`.
  std::int64_t Samples(double seconds) const;

 private:
  struct Queued {
    double frequency;
    std::int64_t samples;  // left to play
  };
  bool Sounding(const Queued& n) const;

  int rate_;
  float volume_;
  int fade_;          // samples of a fade
  double phase_ = 0;  // 0..1, runs on across notes
  float gain_ = 0;    // 0..1
  std::deque<Queued> notes_;
};

}  // namespace kelmo
