/*
 * Both checks refuse text above Files::kMostBytesRead before parsing, then judge it in memory with
 * the game's own reading code, writing nothing.
 */
#include "store/upload_check.h"

#include "platform/files.h"
#include "store/line_limit.h"
#include "store/saved_games_file.h"
#include "store/top_ten_file.h"

namespace kelmo {

bool SavedGamesUploadOk(std::string_view text) {
  if (text.size() > Files::kMostBytesRead) return false;
  TextReader in = TextReader::Of(text);
  return ParseSavedGames(in).whole;
}

bool TopTenUploadOk(std::string_view text) {
  if (text.size() > Files::kMostBytesRead) return false;
  TextReader in = TextReader::Of(text);
  for (int i = 1; i <= kTopTenPlaces; ++i) {
    const auto name = in.ReadItem();
    // ParseTopTen takes a missing line as an empty name or 0; here it refuses the upload.
    if (!name || name->size() > kTopTenNameLength) return false;
    for (int n = 0; n < 2; ++n) {
      const auto v = in.ReadNumber();
      if (!v || !WritesOnOneLine(*v)) return false;
    }
  }
  return in.AtEnd();
}

}  // namespace kelmo
