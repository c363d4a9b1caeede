#include "store/saved_games.h"

#include <algorithm>

#include "store/file_failure.h"
#include "store/saved_games_file.h"

namespace kelmo {

namespace {

void KeepDescriptions(Game& g, const SavedGamesFile& file, int upTo) {
  const int n = std::min<int>(upTo, static_cast<int>(file.games.size()));
  for (int r = 1; r <= n; ++r) g.s.gameDescriptions[r] = file.games[r - 1].description;
}

}  // namespace

std::string ListedDescription(const GameState& s, int k) {
  return s.gameDescriptions.at(k).substr(0, kDescriptionLength);
}

bool EnsureSavedGamesFile(Game& g) {
  if (g.files.OpenRead(kSavedGamesFile)) return true;
  if (g.files.Exists(kSavedGamesFile)) return false;  // there, but unreadable: leave it be
  TextWriter w;
  w.WriteLine("0");
  // Through the temporary file, so that a failed write never leaves an empty file behind.
  // Not flushed: it holds no game yet, and whatever a machine going down leaves of it (no
  // file, an empty one) reads as no games too. The first save flushes it with its game.
  return g.files.Replace(kSavedGamesFile, kSavedGamesTemp, w, Files::Durable::kNo);
}

int ReadSavedGameList(Game& g) {
  const SavedGamesFile file = ReadSavedGamesFile(g);
  if (!file.opened) {
    ShowFileFailure(g, "Could not read the saved games.");
    return 0;
  }
  KeepDescriptions(g, file, kSavedGameCapacity);
  return static_cast<int>(file.games.size());
}

bool LoadSavedGame(Game& g, int k, int p, int listedCount) {
  const SavedGamesFile file = ReadSavedGamesFile(g);
  // A file that changed since it was listed could hand over another game than the one chosen.
  const int count = static_cast<int>(file.games.size());
  if (count != listedCount || k < 1 || k > count || p < 1 || p > 2) {
    ShowFileFailure(g, "Could not load the game.");
    return false;
  }
  KeepDescriptions(g, file, listedCount);
  PlayerRecord& player = g.s.players[p];
  file.games[k - 1].CopyTo(player);
  g.s.lastTopTenScore[p] = player.score;
  return true;
}

void DeleteSavedGame(Game& g, int k, int listedCount) {
  const SavedGamesFile file = ReadSavedGamesFile(g);
  KeepDescriptions(g, file, listedCount);
  const std::optional<std::vector<SavedGame>> games = GamesAfterDelete(file, k, listedCount);
  if (!games || !g.files.Replace(kSavedGamesFile, kSavedGamesTemp, FormatSavedGames(*games))) {
    ShowFileFailure(g, "Could not delete the game.");
  }
}

}  // namespace kelmo
