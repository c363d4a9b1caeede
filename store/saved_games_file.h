#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "state/game.h"

namespace kelmo {

// What loading gives each slot. The file keeps whatever it holds, but a damaged or edited
// file could hand the game numbers its arithmetic cannot take (a time limit, a bonus or a
// count beyond int), so a loaded game is brought into these ranges first. Each is far beyond
// any game played, and small enough that every formula of the game stays inside int and
// every number fits its place on the screen:
//
//   slot  field          loaded as     why
//   1     level          1 .. 9999     levels start at 1; four digits fit the status bar,
//                                      the top ten and the game status
//   2     wins           0 .. 999999   six digits fit the status bar
//   3     losses         0 .. 999999   as wins
//   4     lives          0 .. 9999     four digits fit the game status; a heart adds 2
//   5     heldTime       0 .. 999      a level's time limit is at most 120 seconds
//   6     score          0 .. INT_MAX  every change of the score stops at the top of int
//   7     hearts         0 .. 999999   a heart for every 10000 points: INT_MAX gives 214748
//   8     heartsUsed     0 .. 999999   as hearts
//   9-16  challengeDone  0 or 1        any other whole number is a stage already offered
//   17-24 (reserved)     as they are   nothing reads them
//   25    difficulty     0 .. 9        1 to 9 as chosen, 0 before a choice; it multiplies
//                                      the time limit, both stage bonuses and their widths
//   26    scoreFactor    0 .. 8.5      difficulty - 0.5, or 0; it multiplies every score
//   27    streakTime     0 .. 13       13 - difficulty, or 0; times winStreak in the limit
//   28    timeCap        0 .. 75       75 - 5 x difficulty, or 0; the limit's ceiling
//   29    winStreak      0 .. 999999   levels won in a row; times streakTime in the limit
//   30    (reserved)     as it is      nothing reads it
//
// Whole-number slots take the floor first; a value that is not a number takes the lowest.
double LoadedSlot(int n, double v);

// One saved game as it stands in the file: the description and slots 1..30 (element 0 spare).
struct SavedGame {
  std::string description;
  std::array<double, kPlayerSlots + 1> slots{};

  static SavedGame Of(std::string description, const PlayerRecord& player);
  // Loads the game into `player`, each slot brought into its range (LoadedSlot).
  void CopyTo(PlayerRecord& player) const;
  bool operator==(const SavedGame&) const = default;
};

// What could be read of the saved-games file.
struct SavedGamesFile {
  bool opened = false;           // the file could be read at all
  std::vector<SavedGame> games;  // the whole records, in order, at most 10
  // Everything in the file was understood: a count of 0 to 10, as many whole records and
  // nothing after them. Only such a file may be rewritten, or games would be lost.
  bool whole = false;
};

// The lines up to the first overlong one; anything after it is damage.
SavedGamesFile ParseSavedGames(TextReader& whole);
// The file holding `games`, count first.
TextWriter FormatSavedGames(const std::vector<SavedGame>& games);
// Makes sure the file exists, then reads it.
SavedGamesFile ReadSavedGamesFile(Game& g);

// The games after saving `game` at `target` into `file`, which listed `listedCount` games when
// the dialogue began: it replaces game `target`, or is added after the last one. Nothing when
// the file must not be rewritten (damaged, changed since it was listed, or full).
std::optional<std::vector<SavedGame>> GamesAfterSave(const SavedGamesFile& file, int listedCount,
                                                     int target, const SavedGame& game);
// The games after deleting game k; nothing when the file must not be rewritten.
std::optional<std::vector<SavedGame>> GamesAfterDelete(const SavedGamesFile& file, int k,
                                                       int listedCount);

}  // namespace kelmo
