#include "platform/host/square_wave.h"

#include <algorithm>
#include <cmath>

namespace kelmo {

namespace {

// The correction that turns the jump of a naive edge at phase 0 into a band-limited step;
// t is the phase (0..1) and dt the phase step of one sample.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

float VolumeAmplitude(int volume) {
  constexpr float kLoudest = 0.45f;
  const float v = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
  return kLoudest * v * v;
}

SquareWave::SquareWave(int sampleRate, float volume, double fadeSeconds)
    : rate_(sampleRate),
      volume_(volume),
      fade_(std::max(1, static_cast<int>(std::lround(fadeSeconds * sampleRate)))) {}

std::int64_t SquareWave::Samples(double seconds) const {
  if (!(seconds > 0)) return 0;
  return std::llround(seconds * rate_);
}

bool SquareWave::Sounding(const Queued& n) const {
  // A tone at or above half the sample rate cannot be played; it is a rest.
  return n.frequency > 0 && n.frequency < rate_ / 2.0;
}

void SquareWave::Queue(const std::vector<Note>& notes) {
  for (const Note& n : notes) {
    const std::int64_t samples = Samples(n.seconds);
    if (samples > 0) notes_.push_back({n.frequency, samples});
  }
}

std::int64_t SquareWave::PendingSamples() const {
  std::int64_t total = 0;
  for (const Queued& n : notes_) total += n.samples;
  return total;
}

void SquareWave::Render(float* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (notes_.empty()) {
      out[i] = 0;
      gain_ = 0;
      continue;
    }
    Queued& n = notes_.front();
    if (!Sounding(n)) {
      out[i] = 0;
      gain_ = 0;
    } else {
      // Fade in from silence; fade out when silence follows, so that the last sample of the
      // note is already at zero and the note keeps its exact length.
      gain_ = std::min(1.0f, gain_ + 1.0f / static_cast<float>(fade_));
      const bool silenceNext = notes_.size() < 2 || !Sounding(notes_[1]);
      if (silenceNext && n.samples <= fade_)
        gain_ = std::min(gain_, static_cast<float>(n.samples - 1) / static_cast<float>(fade_));
      const float g = gain_;
      const double dt = n.frequency / rate_;
      double wave = phase_ < 0.5 ? 1.0 : -1.0;
      wave += PolyBlep(phase_, dt);
      wave -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      out[i] = static_cast<float>(volume_ * g * wave);
      phase_ += dt;
      if (phase_ >= 1) phase_ -= 1;
    }
    if (--n.samples == 0) notes_.pop_front();
  }
}

}  // namespace kelmo
