#include "store/saved_games_file.h"

#include <cmath>

#include "platform/number_format.h"
#include "store/line_limit.h"
#include "store/saved_games.h"

namespace kelmo {

namespace {

// A slot value the record can hold: whole-number slots are ints, so anything beyond their
// range is damage, not a value. So is a value that, once written with its seven digits,
// would leave that range or the line (2147483646.5 is written as 2147484000), or a rewrite
// would leave a file that does not read back.
bool Holdable(double v) {
  if (!(std::fabs(v) < 2147483647.0) || !WritesOnOneLine(v)) return false;
  const std::optional<double> written = ParseNumber(FormatNumber(v));
  return written && std::fabs(*written) < 2147483647.0;
}

std::optional<SavedGame> ReadRecord(TextReader& in) {
  SavedGame game;
  std::optional<std::string> description = in.ReadLine();
  if (!description) return std::nullopt;
  game.description = std::move(*description);
  for (int n = 1; n <= kPlayerSlots; ++n) {
    const std::optional<double> v = in.ReadNumber();
    if (!v || !Holdable(*v)) return std::nullopt;
    game.slots[n] = *v;
  }
  return game;
}

constexpr int kScoreFactorSlot = 26;  // the one slot with halves

struct SlotRange {
  int first, last;
  double low, high;
};

// The ranges written beside LoadedSlot.
constexpr SlotRange kLoadedRanges[] = {
    {1, 1, 1, 9999},         {2, 3, 0, 999999},
    {4, 4, 0, 9999},         {5, 5, 0, 999},
    {6, 6, 0, 2147483647.0}, {7, 8, 0, 999999},
    {25, 25, 0, 9},          {kScoreFactorSlot, kScoreFactorSlot, 0, 8.5},
    {27, 27, 0, 13},         {28, 28, 0, 75},
    {29, 29, 0, 999999},
};

}  // namespace

double LoadedSlot(int n, double v) {
  // A challenge flag: any whole number but 0 is a stage already offered.
  if (n >= 9 && n <= 16) return std::isnan(v) || std::floor(v) == 0 ? 0 : 1;
  for (const SlotRange& r : kLoadedRanges) {
    if (n < r.first || n > r.last) continue;
    if (n != kScoreFactorSlot) v = std::floor(v);
    if (!(v >= r.low)) return r.low;  // also not a number
    return v > r.high ? r.high : v;
  }
  return v;  // a reserved slot, carried as it is
}

SavedGame SavedGame::Of(std::string description, const PlayerRecord& player) {
  SavedGame game;
  game.description = std::move(description);
  for (int n = 1; n <= kPlayerSlots; ++n) game.slots[n] = player.Slot(n);
  return game;
}

void SavedGame::CopyTo(PlayerRecord& player) const {
  for (int n = 1; n <= kPlayerSlots; ++n) player.SetSlot(n, LoadedSlot(n, slots[n]));
}

SavedGamesFile ParseSavedGames(TextReader& whole) {
  bool overlong = false;
  TextReader in = UpToOverlongLine(whole, &overlong);
  SavedGamesFile file;
  file.opened = true;
  // An empty file holds no games, so nothing is lost by writing over it; but whatever follows
  // an overlong line was not read, and a rewrite would lose it.
  if (in.AtEnd()) {
    file.whole = !overlong;
    return file;
  }
  const std::optional<double> count = in.ReadNumber();
  if (!count) return file;

  const bool countValid =
      *count == std::floor(*count) && *count >= 0 && *count <= kSavedGameCapacity;
  const double wanted = std::fmin(std::floor(*count), kSavedGameCapacity);
  while (static_cast<double>(file.games.size()) < wanted) {
    std::optional<SavedGame> game = ReadRecord(in);
    if (!game) return file;
    file.games.push_back(std::move(*game));
  }
  if (!countValid) return file;
  // Blank lines after the last record hold nothing; anything else is games we did not read.
  while (!in.AtEnd()) {
    if (!in.ReadLine()->empty()) return file;
  }
  file.whole = !overlong;
  return file;
}

TextWriter FormatSavedGames(const std::vector<SavedGame>& games) {
  TextWriter w;
  w.WriteNumber(static_cast<double>(games.size()));
  for (const SavedGame& game : games) {
    w.WriteLine(game.description);
    for (int n = 1; n <= kPlayerSlots; ++n) w.WriteNumber(game.slots[n]);
  }
  return w;
}

SavedGamesFile ReadSavedGamesFile(Game& g) {
  if (!EnsureSavedGamesFile(g)) return {};
  std::optional<TextReader> in = g.files.OpenRead(kSavedGamesFile);
  if (!in) return {};
  return ParseSavedGames(*in);
}

std::optional<std::vector<SavedGame>> GamesAfterSave(const SavedGamesFile& file, int listedCount,
                                                     int target, const SavedGame& game) {
  // The player chose from the list as it was shown; a file that differs from it now would
  // have the wrong game replaced.
  if (!file.whole || static_cast<int>(file.games.size()) != listedCount || target < 1) {
    return std::nullopt;
  }
  std::vector<SavedGame> games = file.games;
  if (target <= static_cast<int>(games.size())) {
    games[target - 1] = game;
  } else {
    if (games.size() >= kSavedGameCapacity) return std::nullopt;
    games.push_back(game);
  }
  return games;
}

std::optional<std::vector<SavedGame>> GamesAfterDelete(const SavedGamesFile& file, int k,
                                                       int listedCount) {
  if (!file.whole || static_cast<int>(file.games.size()) != listedCount || k < 1 ||
      k > listedCount) {
    return std::nullopt;
  }
  std::vector<SavedGame> games = file.games;
  games.erase(games.begin() + (k - 1));
  return games;
}

}  // namespace kelmo
