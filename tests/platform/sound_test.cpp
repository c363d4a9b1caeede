/*
 * Checks how sound requests move the program's clock and what reaches the back end. In the
 * foreground a request holds the program until it has sounded; after a background tune, requests
 * queue up and the clock stands almost still until a switch back to the foreground waits for them.
 * The tests read the modelled time, so nothing has to be heard or waited for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Harness;

constexpr double kTick = 1 / Clock::kTicksPerSecond;

TEST(Sound, ToneBeforeAnyTuneHoldsTheProgramForItsLength) {
  Harness h;
  h.platform.clock.Spend(1);
  h.platform.sound.Tone(1500, 2);
  EXPECT_NEAR(h.platform.clock.Model(), 1 + 2 * kTick, 1e-9);
  h.platform.sound.Tone(200, 2);
  EXPECT_NEAR(h.platform.clock.Model(), 1 + 4 * kTick, 1e-9);
  ASSERT_EQ(h.backend.sound.requests.size(), 2u);
  EXPECT_EQ(h.backend.sound.requests[1].frequency, 200);
  EXPECT_EQ(h.backend.sound.requests[1].ticks, 2);
}

// The final time is the sum of the queue: 10/32 s for the first tune, 2 ticks for the tone and
// 10/32 s for the second tune.
TEST(Sound, AfterABackgroundTuneRequestsQueueBehindEachOther) {
  Harness h;
  Sound& sound = h.platform.sound;
  const test::SoundLog& heard = h.backend.sound;
  sound.PlayTune(sounds::kWinTune);  // ten notes of 1/32 s
  sound.Tone(200, 2);
  sound.PlayTune(sounds::kHeartTune);  // ten more
  EXPECT_LT(h.platform.clock.Model(), 0.001);
  // Back to the foreground: the program now waits for everything queued before.
  sound.PlayTune("mf");
  EXPECT_NEAR(h.platform.clock.Model(), 20.0 / 32 + 2 * kTick, 1e-9);

  ASSERT_EQ(heard.requests.size(), 4u);
  EXPECT_EQ(heard.requests[0].kind, SoundRequest::Kind::kTune);
  EXPECT_EQ(heard.requests[0].music, sounds::kWinTune);
  EXPECT_EQ(heard.requests[1].kind, SoundRequest::Kind::kTone);
  // Ten notes, the tone as one more, then ten notes: the tone is at index 10. The "mf" request is
  // logged but adds no note.
  ASSERT_EQ(heard.notes.size(), 21u);
  EXPECT_EQ(heard.notes[10].frequency, 200);
}

// The tune takes 10/32 s, so by second 5 there is nothing left to wait for, and the next tone
// counts from 5 and not from the tune's end.
TEST(Sound, QueueStartsAfreshOnceItHasSounded) {
  Harness h;
  Sound& sound = h.platform.sound;
  sound.PlayTune(sounds::kWinTune);
  h.platform.clock.Spend(5);  // long finished
  sound.PlayTune("mf");
  EXPECT_NEAR(h.platform.clock.Model(), 5, 1e-9);
  sound.Tone(200, 2);
  EXPECT_NEAR(h.platform.clock.Model(), 5 + 2 * kTick, 1e-9);
}

// Takes what the sound queue hands to the back end.
struct Recording : Headless {
  std::vector<std::vector<Note>> batches;
  void PlayNotes(const std::vector<Note>& notes) override { batches.push_back(notes); }
};

// A tune arrives as one batch with all its notes, here a and b, and a tone as a batch of one.
TEST(Sound, EveryRequestReachesTheBackEndInOrder) {
  test::TempDir dir;
  Recording backend;
  Platform p(backend, dir.path());
  p.sound.PlayTune("o3l64mlmbab");
  p.sound.Tone(1500, 2);
  ASSERT_EQ(backend.batches.size(), 2u);
  ASSERT_EQ(backend.batches[0].size(), 2u);
  EXPECT_EQ(backend.batches[0][1].frequency, 988);
  ASSERT_EQ(backend.batches[1].size(), 1u);
  EXPECT_EQ(backend.batches[1][0].frequency, 1500);
  EXPECT_DOUBLE_EQ(backend.batches[1][0].seconds, 2 * kTick);
}

}  // namespace
}  // namespace kelmo
