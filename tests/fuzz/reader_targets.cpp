// The two readers alone, in memory: the file's text in, the records out, held against the
// second reading in file_format.h; every record read is written again, and that text reads
// back to the same records and writes byte for byte the same.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "state/game_state.h"
#include "store/saved_games_file.h"
#include "store/top_ten_file.h"
#include "tests/fuzz/file_format.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

using namespace kelmo;

SavedGamesFile ParseSaved(const std::string& text) {
  TextReader in = TextReader::Of(text);
  return ParseSavedGames(in);
}

void CheckSame(const std::vector<SavedGame>& game, const std::vector<fuzzformat::SavedGame>& ours) {
  CHECK(game.size() == ours.size());
  for (std::size_t k = 0; k < game.size(); ++k) {
    CHECK(game[k].description == ours[k].description);
    for (std::size_t n = 1; n <= kPlayerSlots; ++n) CHECK(game[k].slots[n] == ours[k].slots[n]);
  }
}

// The table as the game read it, slots 1..10.
fuzzformat::TopTen TableOf(const GameState& s) {
  fuzzformat::TopTen table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {s.topNames[i + 1], s.topScores[i + 1], s.topLevels[i + 1]};
  }
  return table;
}

// Read into a table that holds something everywhere, so that a place left unread shows.
GameState ParseTable(const std::string& text) {
  GameState s;
  for (std::size_t i = 0; i < s.topNames.size(); ++i) {
    s.topNames[i] = "old";
    s.topScores[i] = 7;
    s.topLevels[i] = 7;
  }
  TextReader in = TextReader::Of(text);
  ParseTopTen(s, in);
  for (std::size_t i = 11; i <= 12; ++i) {
    CHECK(s.topNames[i].empty() && s.topScores[i] == 0 && s.topLevels[i] == 0);
  }
  return s;
}

}  // namespace

int FuzzSavedGamesReader(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SavedGamesFile file = ParseSaved(text);
  const fuzzformat::SavedGames ours = fuzzformat::ReadSavedGames(text);
  CHECK(file.opened);
  CHECK(file.whole == ours.whole);
  CheckSame(file.games, ours.games);

  const std::string written = FormatSavedGames(file.games).Contents();
  CHECK(written == fuzzformat::WriteSavedGames(ours.games));
  const SavedGamesFile again = ParseSaved(written);
  CHECK(again.whole);
  CHECK(again.games.size() == file.games.size());
  for (std::size_t k = 0; k < again.games.size(); ++k) {
    CHECK(again.games[k].description == file.games[k].description);
    for (std::size_t n = 1; n <= kPlayerSlots; ++n) {
      CHECK(again.games[k].slots[n] == fuzzformat::AsWritten(file.games[k].slots[n]));
    }
  }
  CHECK(FormatSavedGames(again.games).Contents() == written);
  return 0;
}

int FuzzTopTenReader(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fuzzformat::TopTen table = TableOf(ParseTable(text));
  CHECK(table == fuzzformat::ReadTopTen(text));

  const std::string written = FormatTopTen(ParseTable(text)).Contents();
  CHECK(written == fuzzformat::WriteTopTen(table));
  const GameState again = ParseTable(written);
  for (std::size_t i = 0; i < table.size(); ++i) {
    CHECK(again.topNames[i + 1] == table[i].name);
    CHECK(again.topScores[i + 1] == fuzzformat::AsWritten(table[i].score));
    CHECK(again.topLevels[i + 1] == fuzzformat::AsWritten(table[i].level));
  }
  CHECK(FormatTopTen(again).Contents() == written);
  return 0;
}
