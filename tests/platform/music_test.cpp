/*
 * Checks ParseMusic, which turns a string of music commands into notes, each a frequency in hertz
 * and a time in seconds, with frequency 0 for a rest. The MusicState passed in keeps settings from
 * one call to the next, so most tests make a new one for each string, and one test reuses its
 * state to see them carried over. The game's own tunes go through the same parser at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/music.h"

namespace kelmo {
namespace {

TEST(Music, PitchesOfNotes) {
  const struct {
    std::string_view music;
    int hz;
  } cases[] = {
      {"o4e-", 1245},  // D sharp 4978 / 4 = 1244.5, half rounded up
      {"o4d#", 1245},   {"o3a", 880},  {"O3A", 880}, {"o0c", 65},  // 4186 / 64 = 65.4
      {"o6b", 7902},    {"o2c+", 277},                             // 4435 / 16 = 277.2
      {"o4c-", 988},     // B of octave 3: 7902 / 8 = 987.75
      {"o3b+", 1047},    // C of octave 4: 4186 / 4 = 1046.5
      {"o0c-", 62},      // B below octave 0: 7902 / 128 = 61.7
      {"o6b+", 8372},    // C above octave 6
      {"o9a", 880 * 2},  // no such octave: stays at 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.music));
    // Must be new for each case: "o9a" expects the starting octave 4, 1760 Hz, but would give 7040
    // Hz if octave 6 were left over from the case before it.
    MusicState s;
    const std::vector<Note> notes = ParseMusic(c.music, s);
    ASSERT_FALSE(notes.empty());
    // Looks at the first note alone, because normal articulation adds a rest after it.
    EXPECT_EQ(notes[0].frequency, c.hz);
  }
}

// A whole note lasts 2 s at the starting tempo, so "l64" gives 2 / 64 = 1/32 s and a dotted eighth
// gives 0.25 * 1.5 = 0.375 s.
TEST(Music, LengthsAndArticulation) {
  // Sounding time and the rest after it.
  const struct {
    std::string_view music;
    double sounds;
    double rest;
  } cases[] = {
      {"l64mlc", 1.0 / 32, 0},
      {"l32mlc", 1.0 / 16, 0},
      {"l4c", 0.5 * 7 / 8, 0.5 / 8},  // normal to begin with
      {"l4mnc", 0.5 * 7 / 8, 0.5 / 8},
      {"l4msc", 0.5 * 3 / 4, 0.5 / 4},
      {"mlc8", 0.25, 0},
      {"mlc8.", 0.375, 0},
      {"ml t60 l4c", 1.0, 0},
      {"mlt0l4c", 0.5, 0},  // a tempo of 0 is ignored
      {"mll0c", 0.5, 0},    // so is a length of 0
      {"mll65c", 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.music));
    MusicState s;
    const std::vector<Note> notes = ParseMusic(c.music, s);
    // Legato must add no rest at all, not one of zero length. The assertion also guards the use of
    // notes[1] below.
    ASSERT_EQ(notes.size(), c.rest > 0 ? 2u : 1u);
    EXPECT_DOUBLE_EQ(notes[0].seconds, c.sounds);
    if (c.rest > 0) {
      EXPECT_EQ(notes[1].frequency, 0);
      EXPECT_DOUBLE_EQ(notes[1].seconds, c.rest);
    }
  }
}

TEST(Music, StateCarriesOverAndUnknownCharactersAreSkipped) {
  MusicState s;
  // Commands alone give no notes but still change the state.
  EXPECT_TRUE(ParseMusic("o3 l64, mlmb", s).empty());
  EXPECT_TRUE(s.background);
  const std::vector<Note> notes = ParseMusic("c x!g", s);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].frequency, 523);  // 4186 / 8 = 523.25
  EXPECT_EQ(notes[1].frequency, 784);
  // 1/32 s comes from the "l64" of the earlier call, and the count of two shows that its "ml"
  // still holds, as no rests were added.
  EXPECT_DOUBLE_EQ(notes[0].seconds, 1.0 / 32);
  EXPECT_TRUE(ParseMusic("mf", s).empty());
  EXPECT_FALSE(s.background);
}

TEST(Music, RedrawTune) {
  MusicState s;
  const std::vector<Note> notes = ParseMusic(sounds::kRedrawTune, s);
  std::vector<int> hz;
  for (const Note& n : notes) {
    hz.push_back(static_cast<int>(n.frequency));
    // A rest would also land in hz, as a 0, and fail the comparison below.
    EXPECT_DOUBLE_EQ(n.seconds, 1.0 / 16);
  }
  const int g = 1568, c = 1047, eFlat = 1245;
  EXPECT_EQ(hz,
            (std::vector<int>{g, g, g, g, c, c, c, c, eFlat, eFlat, eFlat, eFlat, eFlat, eFlat}));
  EXPECT_TRUE(s.background);
}

TEST(Music, EveryTuneOfTheGamePlaysInTheBackgroundWithoutGaps) {
  const std::string_view tunes[] = {
      sounds::kHeartTune,  sounds::kWinTune,   sounds::kBonusTune,
      sounds::kLoseTune,   sounds::kCrossTune, sounds::kJumpTune,
      sounds::kRedrawTune, sounds::kDeathTune, sounds::kTimeBonusTune};
  for (std::string_view tune : tunes) {
    SCOPED_TRACE(std::string(tune));
    MusicState s;
    const std::vector<Note> notes = ParseMusic(tune, s);
    EXPECT_TRUE(s.background);
    ASSERT_FALSE(notes.empty());
    for (const Note& n : notes) {
      // The lower bound also rules out rests, whose frequency is 0.
      EXPECT_GE(n.frequency, 65);    // the death tune's last "c" of octave 0
      EXPECT_LE(n.frequency, 1976);  // "b" of octave 4
    }
  }
}

}  // namespace
}  // namespace kelmo
