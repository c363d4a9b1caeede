#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "state/game.h"

namespace kelmo {

// One saved game as it stands in the file: the description and slots 1..30 (element 0 spare).
struct SavedGame {
  std::string description;
  std::array<double, kPlayerSlots + 1> slots{};

  static SavedGame Of(std::string description, const PlayerRecord& player);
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
