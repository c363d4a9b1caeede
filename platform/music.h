#pragma once
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace kelmo {

// What the music player keeps from one tune to the next.
struct MusicState {
  enum class Articulation { kNormal, kLegato, kStaccato };
  int octave = 4;
  int length = 4;   // default note length: 1/length of a whole note
  int tempo = 120;  // quarter notes a minute
  Articulation articulation = Articulation::kNormal;
  bool background = false;
};

// Frequency in Hz of a semitone (0 = C .. 11 = B; -1 and 12 reach into the next octaves) of
// an octave 0..6: the octave-6 pitch halved for each octave below, rounded half up.
int NotePitch(int octave, int semitone);

// The notes of a MusicString (commands in either case, no separators), updating `state`.
// A note that is not held for its whole length is followed by a rest.
std::vector<Note> ParseMusic(std::string_view music, MusicState& state);

// Every sound of the game.
namespace sounds {
struct ToneRequest {
  int frequency;
  int ticks;
};
inline constexpr ToneRequest kRefusedTurn{1500, 2};
inline constexpr ToneRequest kTimeOut{200, 2};
inline constexpr std::string_view kHeartTune = "o3l64mlmbggggggo4cccc";
inline constexpr std::string_view kWinTune = "o3l64mlmbcccccco3gggg";
inline constexpr std::string_view kBonusTune = "o4l64mlmbcdefgabcdefgabcedfgab";
inline constexpr std::string_view kLoseTune =
    "o3l64mlmbfgabbbbbfgaa+a+a+a+a+efgaaaaadefg+g+g+g+g+defggggg";
inline constexpr std::string_view kCrossTune = "o3l64mlmbagagagagagagagag";
inline constexpr std::string_view kJumpTune =
    "o2l64mlmbcdefgabo4cdefgabfbgbabfbabfbagbabfbgbfbfbfbabgfbg";
inline constexpr std::string_view kRedrawTune = "o4l32mlmbggggcccce-e-e-e-e-e-";
inline constexpr std::string_view kDeathTune = "o4l64mlmbbagfedco3bgeco2afco1aeo0gfedc";
inline constexpr std::string_view kTimeBonusTune = "o3l64mlmbabcdefgo4abcdefg";
}  // namespace sounds

}  // namespace kelmo
