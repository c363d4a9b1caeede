#include "platform/host/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelmo {
namespace {

constexpr int kRate = 48000;
constexpr float kVolume = 0.15f;
constexpr double kFade = 0.002;
constexpr int kFadeSamples = 96;

std::vector<float> Play(SquareWave& wave, int count) {
  std::vector<float> out(count, 99.0f);
  wave.Render(out.data(), count);
  return out;
}

double Seconds(int samples) { return static_cast<double>(samples) / kRate; }

TEST(SquareWave, SoundsAtTheNotesFrequency) {
  for (double f : {65.0, 200.0, 440.0, 1500.0, 4186.0}) {
    SquareWave wave(kRate, kVolume, kFade);
    wave.Queue({{f, 1.0}});
    const auto out = Play(wave, kRate);
    int crossings = 0;
    for (int i = 1; i < kRate; ++i)
      if ((out[i - 1] >= 0) != (out[i] >= 0)) ++crossings;
    EXPECT_NEAR(crossings, 2 * f, 2) << f << " Hz";
  }
}

TEST(SquareWave, NotesAndRestsLastTheirLengthInWholeSamples) {
  struct Case {
    double seconds;
    int samples;
  };
  // 1/32 s (a note of length 64), 2 clock ticks, and a length that is not whole in samples.
  for (Case c : {Case{1.0 / 32, 1500}, Case{2 / 18.2, 5275}, Case{0.0100106, 481}}) {
    SquareWave wave(kRate, kVolume, kFade);
    wave.Queue({{440, c.seconds}, {0, c.seconds}, {880, c.seconds}});
    ASSERT_EQ(wave.PendingSamples(), 3 * c.samples) << c.seconds;
    const auto out = Play(wave, 3 * c.samples - 1);
    EXPECT_FALSE(wave.Idle());
    Play(wave, 1);
    EXPECT_TRUE(wave.Idle());

    // Sound in the first third, silence in the second, sound again in the third.
    auto loud = [&](int from, int to) {
      float most = 0;
      for (int i = from; i < to; ++i) most = std::max(most, std::fabs(out[i]));
      return most;
    };
    EXPECT_GT(loud(kFadeSamples, c.samples - kFadeSamples), 0.9f * kVolume);
    EXPECT_EQ(loud(c.samples, 2 * c.samples), 0.0f);
    EXPECT_GT(loud(2 * c.samples + kFadeSamples, 3 * c.samples - kFadeSamples), 0.9f * kVolume);
    const auto after = Play(wave, 100);
    for (float v : after) ASSERT_EQ(v, 0.0f);
  }
}

TEST(SquareWave, PhaseRunsOnAcrossNotes) {
  // Two notes of the same pitch, queued at once or the second while the first still plays,
  // sound exactly as one note of their combined length.
  SquareWave whole(kRate, kVolume, kFade);
  whole.Queue({{523, Seconds(1237)}});
  const auto expected = Play(whole, 1237);

  SquareWave split(kRate, kVolume, kFade);
  split.Queue({{523, Seconds(500)}, {523, Seconds(737)}});
  EXPECT_EQ(Play(split, 1237), expected);

  SquareWave late(kRate, kVolume, kFade);
  late.Queue({{523, Seconds(500)}});
  auto out = Play(late, 300);
  late.Queue({{523, Seconds(737)}});
  const auto rest = Play(late, 937);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(out, expected);
}

TEST(SquareWave, ChangingPitchMakesNoJumpBeyondTheWavesOwnEdges) {
  SquareWave steady(kRate, kVolume, kFade);
  steady.Queue({{660, 0.1}});
  const auto wave = Play(steady, 4800);
  float edge = 0;
  for (int i = kFadeSamples + 1; i < 4000; ++i)
    edge = std::max(edge, std::fabs(wave[i] - wave[i - 1]));

  // Split points that leave the first note at many different phases.
  for (int split = 900; split < 1000; split += 7) {
    SquareWave w(kRate, kVolume, kFade);
    w.Queue({{440, Seconds(split)}, {660, Seconds(1000)}});
    const auto out = Play(w, split + 1000);
    for (int i = split - 5; i < split + 5; ++i)
      ASSERT_LE(std::fabs(out[i] - out[i - 1]), edge * 1.01f) << "split " << split;
  }
}

TEST(SquareWave, FadesInAndOutWhereSoundStartsOrStops) {
  // A note from silence into a rest, then a note into an empty queue.
  SquareWave w(kRate, kVolume, kFade);
  w.Queue({{1500, Seconds(2000)}, {0, Seconds(1000)}, {200, Seconds(2000)}});
  const auto out = Play(w, 5000);
  for (int start : {0, 3000}) {
    const int end = start + 2000;
    for (int k = 0; k < kFadeSamples; ++k) {
      const float bound = kVolume * static_cast<float>(k + 1) / kFadeSamples + 1e-6f;
      ASSERT_LE(std::fabs(out[start + k]), bound) << start << "+" << k;
      ASSERT_LE(std::fabs(out[end - 1 - k]), bound) << end << "-" << k;
    }
    EXPECT_EQ(out[end - 1], 0.0f);
  }
}

TEST(SquareWave, ToneAboveHalfTheSampleRateIsSilent) {
  SquareWave w(kRate, kVolume, kFade);
  w.Queue({{30000, Seconds(480)}});
  for (float v : Play(w, 480)) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(w.Idle());
}

}  // namespace
}  // namespace kelmo

namespace kelmo {
namespace {

// The loudest sample of a second of A4 at `volume`.
float Peak(int volume) {
  SquareWave wave(48000, VolumeAmplitude(volume), 0.002);
  wave.Queue({{440, 1.0}});
  std::vector<float> out(48000);
  wave.Render(out.data(), static_cast<int>(out.size()));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(SquareWaveVolume, PeakFollowsTheVolume) {
  EXPECT_EQ(Peak(0), 0.0f) << "volume 0 is silent";
  float last = 0;
  for (int volume : {1, 10, 25, 40, 60, 80, 99, 100}) {
    const float peak = Peak(volume);
    EXPECT_GT(peak, last) << "volume " << volume;
    EXPECT_NEAR(peak, VolumeAmplitude(volume), 0.02f * VolumeAmplitude(volume) + 1e-4f)
        << "volume " << volume;
    last = peak;
  }
  EXPECT_LE(Peak(100), 0.5f) << "room left below full scale";
  EXPECT_EQ(Peak(150), Peak(100)) << "beyond 100 is 100";
  EXPECT_EQ(Peak(-5), 0.0f);
  // The default is gentler than the tone generator's old fixed 0.15.
  EXPECT_LT(Peak(kDefaultVolume), 0.6f * 0.15f);
  EXPECT_GT(Peak(kDefaultVolume), 0.3f * 0.15f);
}

}  // namespace
}  // namespace kelmo
