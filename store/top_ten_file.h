#pragma once
#include "platform/files.h"
#include "state/game.h"

namespace kelmo {

inline constexpr int kTopTenPlaces = 10;
inline constexpr int kTopTenNameLength = 15;

enum class TopTenRead {
  kRead,        // read; places the file does not hold are empty
  kMissing,     // no file: every place empty
  kUnreadable,  // there but could not be read: every place empty, and the file must be kept
};

// Fills slots 1..10 of the TopTenTable from the lines up to the first overlong one; a place
// they do not hold, or a number line without a number, reads as the empty name, 0 and 0.
void ParseTopTen(GameState& s, TextReader& whole);
TopTenRead ReadTopTen(Game& g);
// Slots 1..10 as the file holds them: name, score, level.
TextWriter FormatTopTen(const GameState& s);
// Ten empty places, as the erase writes them.
TextWriter ErasedTopTen();
// Inserts the current player's score and level as the candidate below slot 10 and lets it
// climb past every strictly lower score; returns its place, 11 when it took none.
int InsertCandidate(GameState& s);

}  // namespace kelmo
