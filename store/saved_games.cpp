#include "store/saved_games.h"

namespace kelmo {

bool EnsureSavedGamesFile(Game& g) {
  if (g.files.OpenRead(kSavedGamesFile)) return true;
  if (g.files.Exists(kSavedGamesFile)) return false;  // there, but unreadable: leave it be
  TextWriter w;
  w.WriteLine("0");
  return g.files.Write(kSavedGamesFile, w);
}

}  // namespace kelmo
