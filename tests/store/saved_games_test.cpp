/*
 * Checks the saved-games file below the dialogue: creating, listing, loading and deleting, and how
 * each copes with damaged content. Most tests write a file text, run one operation on a Harness
 * and compare the file, the player slots or the error in row 30. A game is 31 lines after a single
 * count line, and the helpers that damage a file rely on that layout. The parameterised test ties
 * two answers together: how many games can be listed, and whether the file may be rewritten, which
 * is refused when a rewrite would lose something. The last tests cover the range each slot is
 * brought into on loading.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "store/saved_games_file.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::Line;
using test::RecordText;
using test::SampleGames;
using test::SamplePlayer;
using test::SavedGamesText;

TEST(SavedGames, EnsureCreatesTheFileOnceAndKeepsAnExistingOne) {
  Harness h;
  h.Run([](Game& g) { EXPECT_TRUE(EnsureSavedGamesFile(g)); });
  // A new file's count has no spaces round it, unlike the " 0 " a rewrite leaves, and the reader
  // must take both.
  EXPECT_EQ(h.FileText(kSavedGamesFile), "0\r\n");
  EXPECT_FALSE(h.FileExists(kSavedGamesTemp));
  h.Run([](Game& g) { EXPECT_EQ(ReadSavedGameList(g), 0); });

  // Nothing of the new file waits for the disk: a flush that would fail is never asked for.
  // (What a machine going down may leave of it, no file or an empty one, reads as no games.)
  Harness fresh;
  // Every flush would fail, so the file can only be created with success if none is requested.
  fresh.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kFlush; };
  fresh.Run([](Game& g) { EXPECT_TRUE(EnsureSavedGamesFile(g)); });
  EXPECT_EQ(fresh.FileText(kSavedGamesFile), "0\r\n");

  // An existing file must survive byte for byte, or starting the game would lose the saved ones.
  const std::string two = SavedGamesText(SampleGames(2));
  h.WriteFile(kSavedGamesFile, two);
  h.Run([](Game& g) { EXPECT_TRUE(EnsureSavedGamesFile(g)); });
  EXPECT_EQ(h.FileText(kSavedGamesFile), two);
}

TEST(SavedGames, ListReadsTheDescriptionsAsWritten) {
  Harness h;
  // Descriptions are plain lines: quotes and outer spaces belong to the text, and an empty line is
  // a game without a description, not the end of the list.
  h.WriteFile(kSavedGamesFile, SavedGamesText({{"  lead, \"quoted\" ", SamplePlayer(1)},
                                               {"", SamplePlayer(2)},
                                               {"third", SamplePlayer(3)}}));
  int listed = 0;
  h.Run([&](Game& g) { listed = ReadSavedGameList(g); });
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(h.g.s.gameDescriptions[1], "  lead, \"quoted\" ");
  EXPECT_EQ(h.g.s.gameDescriptions[2], "");
  EXPECT_EQ(h.g.s.gameDescriptions[3], "third");
}

TEST(SavedGames, LoadIntoPlayerTwoGivesExactlyTheSavedSlots) {
  Harness h;
  h.WriteFile(kSavedGamesFile, SavedGamesText(SampleGames(3)));
  h.g.s.players[1] = SamplePlayer(7);
  // The arguments are the game, the player who receives it and the number of games listed.
  h.Run([](Game& g) { LoadSavedGame(g, 2, 2, 3); });
  EXPECT_EQ(h.g.s.players[2], SamplePlayer(2));
  EXPECT_EQ(h.g.s.players[2].reserved17[3], 220);  // carried like the rest
  // Loading also sets this to the loaded score, for the receiving player only; player 1's entry
  // stays 0 below.
  EXPECT_EQ(h.g.s.lastTopTenScore[2], SamplePlayer(2).score);
  EXPECT_EQ(h.g.s.players[1], SamplePlayer(7));
  EXPECT_EQ(h.g.s.lastTopTenScore[1], 0);
}

TEST(SavedGames, HalvesOfTheScoreFactorComeBack) {
  Harness h;
  PlayerRecord half = SamplePlayer(1);
  half.scoreFactor = 0.5;
  PlayerRecord fourAndAHalf = SamplePlayer(2);
  fourAndAHalf.scoreFactor = 4.5;
  const std::string file = SavedGamesText({{"a", half}, {"b", fourAndAHalf}, {"c", half}});
  // Makes sure the file really holds the short form without a leading zero, so that the load below
  // has to read it.
  ASSERT_NE(file.find("\r\n .5 \r\n"), std::string::npos);
  ASSERT_NE(file.find("\r\n 4.5 \r\n"), std::string::npos);
  h.WriteFile(kSavedGamesFile, file);
  h.Run([](Game& g) {
    LoadSavedGame(g, 1, 1, 3);
    LoadSavedGame(g, 2, 2, 3);
  });
  EXPECT_EQ(h.g.s.players[1].scoreFactor, 0.5);
  EXPECT_EQ(h.g.s.players[2].scoreFactor, 4.5);
  // A rewrite copies them unchanged.
  h.Run([](Game& g) { DeleteSavedGame(g, 3, 3); });
  EXPECT_EQ(h.FileText(kSavedGamesFile), SavedGamesText({{"a", half}, {"b", fourAndAHalf}}));
}

TEST(SavedGames, DeleteRewritesTheFileWithoutTheGame) {
  const auto games = SampleGames(3);
  struct Case {
    int count, k;
    std::string expected;
  };
  // Covers the first game, the last of three and the only one. Deleting the only game leaves a
  // file with a count of 0 and does not remove the file.
  for (const Case& c : std::vector<Case>{
           {3, 1, SavedGamesText({games[1], games[2]})},
           {3, 3, SavedGamesText({games[0], games[1]})},
           {1, 1, " 0 \r\n"},
       }) {
    SCOPED_TRACE(c.k);
    Harness h;
    h.WriteFile(kSavedGamesFile, SavedGamesText({games.begin(), games.begin() + c.count}));
    h.Run([&](Game& g) { DeleteSavedGame(g, c.k, c.count); });
    EXPECT_EQ(h.FileText(kSavedGamesFile), c.expected);
    EXPECT_FALSE(h.FileExists(kSavedGamesTemp));
    EXPECT_EQ(h.Row(30), std::string(80, ' '));
  }
}

TEST(SavedGames, DeleteOfAGameThatIsNotListedChangesNothing) {
  const std::string file = SavedGamesText(SampleGames(2));
  // Out of range, or a list that no longer matches the file.
  for (const auto& [k, listed] : std::vector<std::pair<int, int>>{{0, 2}, {3, 2}, {1, 3}}) {
    SCOPED_TRACE(k);
    Harness h;
    h.WriteFile(kSavedGamesFile, file);
    // Clang 14 cannot capture a structured binding.
    h.Run([&, k = k, listed = listed](Game& g) { DeleteSavedGame(g, k, listed); });
    EXPECT_EQ(h.FileText(kSavedGamesFile), file);
    EXPECT_EQ(h.Row(30, 1, 26), "Could not delete the game.");
  }
}

// Damaged and foreign files: what is listed, and that neither a delete nor a save rewrites
// a file whose games could not all be read.
struct Damaged {
  const char* what;
  // The whole text of the file, count line included.
  std::string file;
  // How many games the list gives: the whole records before the first damage, and never more than
  // 10.
  int listed;
  // Whether a delete and a save may replace the file. If false, both must leave it as it is and
  // report the failure.
  bool rewritable;
};

// Gives the records without a count line, so that a case can put any count in front, right or
// wrong.
std::string Games(int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) out += RecordText("Game " + std::to_string(k), SamplePlayer(k));
  return out;
}

// Drops every carriage return, which turns CRLF line ends into plain LF.
std::string LfOnly(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c != '\r') out += c;
  }
  return out;
}

// Replaces the content of one line and keeps its line end. Lines count from 1, so lineNo - 1 line
// ends are skipped. The file must use CRLF and contain that line, because the results of find are
// not checked.
std::string WithValueLine(std::string file, int lineNo, const std::string& text) {
  std::size_t at = 0;
  for (int i = 1; i < lineNo; ++i) at = file.find("\r\n", at) + 2;
  const std::size_t end = file.find("\r\n", at);
  return file.replace(at, end - at, text);
}

// `text` with spaces after it up to `width` characters.
std::string Padded(const std::string& text, std::size_t width) {
  // `text` must not be longer than `width`: the subtraction is unsigned and would wrap to a huge
  // length.
  return text + std::string(width - text.size(), ' ');
}

class SavedGamesDamaged : public ::testing::TestWithParam<Damaged> {};

// Lists, loads and deletes on one harness, then saves on a second one that starts from the same
// text, so that the delete cannot change what the save finds.
TEST_P(SavedGamesDamaged, ListsWhatCanBeReadAndKeepsTheRest) {
  const Damaged& c = GetParam();
  SCOPED_TRACE(c.what);
  // A lambda, so that the early return for an empty list leaves only this half and the save below
  // still runs.
  [&] {
    Harness h;
    h.WriteFile(kSavedGamesFile, c.file);
    // Starts at a value no case expects, so a list that was never read does not pass for an empty
    // one.
    int listed = -1;
    h.Run([&](Game& g) { listed = ReadSavedGameList(g); });
    EXPECT_EQ(listed, c.listed);
    for (int k = 1; k <= listed; ++k) {
      EXPECT_EQ(h.g.s.gameDescriptions[k], "Game " + std::to_string(k));
    }
    // Looks at the entry after the last listed game: with 2 listed, entry 3 must be empty. With 10
    // listed there is no entry after it, so the tenth is checked again.
    EXPECT_EQ(h.g.s.gameDescriptions[std::min(listed + 1, 10)],
              listed == 10 ? "Game 10" : "");  // never written past the last whole record
    if (listed >= 1) {
      // The last listed game is the one nearest the damage, and it must still load whole.
      h.Run([&](Game& g) { LoadSavedGame(g, listed, 1, listed); });
      EXPECT_EQ(h.g.s.players[1], SamplePlayer(listed));
    }
    if (listed == 0) return;  // nothing to delete; the save below still tries
    h.Run([&](Game& g) { DeleteSavedGame(g, 1, listed); });
    if (c.rewritable) {
      EXPECT_NE(h.FileText(kSavedGamesFile), c.file);
      EXPECT_EQ(h.Row(30), std::string(80, ' '));
    } else {
      EXPECT_EQ(h.FileText(kSavedGamesFile), c.file);
      EXPECT_EQ(h.Row(30, 1, 26), "Could not delete the game.");
    }
  }();
  {
    Harness h;
    h.WriteFile(kSavedGamesFile, c.file);
    h.g.s.currentPlayer = 1;
    h.g.s.players[1] = SamplePlayer(9);
    h.backend.Type("y");
    // B works for every case: it saves as game 1 when nothing is listed, and it is still accepted
    // with ten games, where A would be refused.
    h.backend.Type("B");
    h.backend.Type(keys::kEnter);
    h.backend.TypeText("new\r");
    ASSERT_EQ(h.Run(SaveGame), Ended::kReturned);
    if (c.rewritable) {
      EXPECT_NE(h.FileText(kSavedGamesFile), c.file);
    } else {
      EXPECT_EQ(h.FileText(kSavedGamesFile), c.file);
      EXPECT_EQ(h.Row(30, 1, 24), "Could not save the game.");
    }
  }
}

// Line numbers are built as 1 for the count, 31 for game 1, then the line within game 2: 1 + 31 +
// 2 is its slot 1 and 1 + 31 + 7 its slot 6. The cases with 1 + 1 + 17 change slot 17 of game 1,
// so game 2 still loads unchanged. A positive value gains a space on each side when written back:
// a point, 252 zeros and a 1 make 254 characters and just fit in 256, while 253 zeros make 257 and
// do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedGamesDamaged,
    ::testing::Values(
        Damaged{"count not a number", Line("many") + Games(2), 0, false},
        Damaged{"count above 10", Line(" 12 ") + Games(12), 10, false},
        Damaged{"count below 0", Line("-1 ") + Games(1), 0, false},
        Damaged{"count not whole", Line(" 2.5 ") + Games(2), 2, false},
        Damaged{"fewer records than the count", Line(" 3 ") + Games(2), 2, false},
        Damaged{"record cut short", Line(" 2 ") + Games(2).substr(0, Games(2).size() - 10), 1,
                false},
        Damaged{"value line not a number",
                WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 7, "lots"), 1, false},
        Damaged{"value too large to hold",
                WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 2, " 99999999999 "), 1, false},
        Damaged{"value written back out of range",
                WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 2, " 2147483646.5 "), 1, false},
        Damaged{
            "value written back longer than a line",
            WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 2, "." + std::string(254, '0') + "1"), 1,
            false},
        Damaged{"more records than the count", Line(" 1 ") + Games(2), 1, false},
        Damaged{"LF line ends", LfOnly(Line(" 2 ") + Games(2)), 2, true},
        Damaged{"no line end on the last line",
                Line(" 2 ") + Games(2).substr(0, Games(2).size() - 2), 2, true},
        Damaged{"blank lines after the last record", Line(" 1 ") + Games(1) + "\r\n\r\n", 1, true},
        Damaged{"empty file", "", 0, true},
        Damaged{"a long line after the last record",
                Line(" 1 ") + Games(1) + Line(std::string(300, 'x')), 1, false},
        Damaged{"nothing but a long line", Line(std::string(300, 'x')), 0, false},
        // The longest line read is 256 characters, and so is the longest a value may be
        // written back on.
        Damaged{"a value line of 256 characters is read",
                WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 2,
                              Padded(test::Num(SamplePlayer(2).level), 256)),
                2, true},
        Damaged{"a value line of 257 characters ends the file",
                WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 2,
                              Padded(test::Num(SamplePlayer(2).level), 257)),
                1, false},
        Damaged{
            "a value written back on 256 characters is held",
            WithValueLine(Line(" 2 ") + Games(2), 1 + 1 + 17, "." + std::string(252, '0') + "1"), 2,
            true},
        Damaged{
            "a value written back on 257 characters is not",
            WithValueLine(Line(" 2 ") + Games(2), 1 + 1 + 17, "." + std::string(253, '0') + "1"), 0,
            false},
        Damaged{
            "a line of 10,000 characters ends the file",
            WithValueLine(Line(" 2 ") + Games(2), 1 + 31 + 1, "Game 2" + std::string(10000, 'x')),
            1, false}),
    test::CaseName());

// A damaged or edited file: each slot is loaded within the range the game's arithmetic can
// take, at both ends of it, and the file itself stays as it was.
struct Loaded {
  // Slots count from 1 to 30, in the order of the value lines.
  int slot;
  std::string text;  // the value line in the file
  // What the slot must hold after loading, which differs from the text when that is out of range.
  double loaded;
};

TEST(SavedGames, LoadingBringsEachSlotIntoItsRange) {
  // Most slots are tried at a limit and just past it: slot 1 keeps 9999 and turns 10000 into 9999,
  // and 0 into 1. Fractions depend on the slot: 25 drops them, so 4.7 loads as 4, while 26 keeps
  // 3.25 and stops at 8.5. Slot 24 accepts large negative numbers, where many others stop at 0.
  std::vector<Loaded> cases = {
      {1, " 0 ", 1},
      {1, "-5 ", 1},
      {1, " 9999 ", 9999},
      {1, " 10000 ", 9999},
      {1, " 2147483646 ", 9999},
      {2, " 999999 ", 999999},
      {2, " 2147483646 ", 999999},
      {2, "-4 ", 0},
      {3, " 1000000 ", 999999},
      {3, "-1 ", 0},
      {4, " 9999 ", 9999},
      {4, " 10000 ", 9999},
      {4, "-3 ", 0},
      {5, " 999 ", 999},
      {5, " 1000 ", 999},
      {5, "-7 ", 0},
      {6, " 2147483646 ", 2147483646},
      {6, "-1105031704 ", 0},
      {7, " 1000000 ", 999999},
      {7, "-2 ", 0},
      {8, " 1000000 ", 999999},
      {8, "-2 ", 0},
      {9, " 1 ", 1},
      {9, " 7 ", 1},
      {12, "-1 ", 1},
      {16, " .5 ", 0},
      {17, " 123456.5 ", 123456.5},
      {24, "-2147483646 ", -2147483646},
      {25, " 9 ", 9},
      {25, " 10 ", 9},
      {25, " 600000000 ", 9},
      {25, "-2000000 ", 0},
      {25, " 4.7 ", 4},
      {26, " 8.5 ", 8.5},
      {26, " 9 ", 8.5},
      {26, " 3.25 ", 3.25},
      {26, "-.5 ", 0},
      {27, " 13 ", 13},
      {27, " 14 ", 13},
      {27, "-1000000000 ", 0},
      {28, " 75 ", 75},
      {28, " 76 ", 75},
      {28, "-5 ", 0},
      {29, " 999999 ", 999999},
      {29, " 1000000 ", 999999},
      {29, "-1000000000 ", 0},
      {30, " 2147483646 ", 2147483646},
  };
  // Every challenge flag, the first and the last too, is 0 or 1 once loaded.
  for (int slot = 9; slot <= 16; ++slot) {
    // Anything but zero counts as set, so both 2 and -1 load as 1.
    for (const auto& [text, loaded] : std::vector<std::pair<std::string, double>>{
             {" 0 ", 0}, {" 1 ", 1}, {" 2 ", 1}, {"-1 ", 1}}) {
      cases.push_back({slot, text, loaded});
    }
  }
  // The other 29 slots come from this record and need no correction, so a difference can only come
  // from the slot under test.
  const PlayerRecord sane = SamplePlayer(1);
  for (const Loaded& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + ":" + c.text);
    Harness h;
    // Line 1 is the count, line 2 the description, then slot n on line n + 2.
    const std::string file = WithValueLine(SavedGamesText({{"damaged", sane}}), c.slot + 2, c.text);
    h.WriteFile(kSavedGamesFile, file);
    h.Run([](Game& g) { EXPECT_TRUE(LoadSavedGame(g, 1, 1, 1)); });
    PlayerRecord expected = sane;
    // The expected record differs from the sane one in this slot alone, which also shows that
    // correcting one slot leaves its neighbours as they were.
    expected.SetSlot(c.slot, c.loaded);
    EXPECT_EQ(h.g.s.players[1], expected);
    // Compares with the plain number as well: if SetSlot altered a value, the two records above
    // might agree on a wrong one.
    EXPECT_EQ(h.g.s.players[1].Slot(c.slot), c.loaded);
    // Follows the score as loaded, after it was brought into range, not the number in the file.
    EXPECT_EQ(h.g.s.lastTopTenScore[1], expected.score);
    // The correction is made in memory only; loading must not write to the file.
    EXPECT_EQ(h.FileText(kSavedGamesFile), file);
  }
}

// The reader takes no "nan" or "inf" from a file, but the ranges hold for them all the same:
// a cast of either to int is undefined.
TEST(SavedGames, ANumberThatIsNoneOrEndlessLoadsAtAnEndOfItsRange) {
  // NaN compares false with every number, so a range check made of plain comparisons can let it
  // through. It has to land on a definite value: the lower end, which is 1 for slot 1 and 0 for
  // the others tried here.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(LoadedSlot(1, kNaN), 1);
  EXPECT_EQ(LoadedSlot(1, kInf), 9999);
  EXPECT_EQ(LoadedSlot(1, -kInf), 1);
  EXPECT_EQ(LoadedSlot(6, kNaN), 0);
  // The largest int, so the result can still be converted. The double holds it exactly.
  EXPECT_EQ(LoadedSlot(6, kInf), 2147483647);
  // A flag loads as 1 for anything but zero, yet NaN must give 0.
  EXPECT_EQ(LoadedSlot(9, kNaN), 0);
  EXPECT_EQ(LoadedSlot(9, kInf), 1);
  EXPECT_EQ(LoadedSlot(26, kNaN), 0);
  EXPECT_EQ(LoadedSlot(26, kInf), 8.5);
  EXPECT_EQ(LoadedSlot(26, -kInf), 0);
  EXPECT_EQ(LoadedSlot(29, kNaN), 0);
}

// What a player might type into the file by hand comes back exactly.
TEST(SavedGames, ASaneEditedGameLoadsAsItStands) {
  PlayerRecord edited = SamplePlayer(4);
  edited.level = 80;
  edited.lives = 99;
  // Above the 999999 at which several other slots stop, to show that the score is not cut there.
  edited.score = 1000000;
  edited.hearts = 99;
  edited.winStreak = 500;
  // Clears all the flags, so that zeros are seen to load as zeros.
  edited.challengeDone.fill(0);
  Harness h;
  h.WriteFile(kSavedGamesFile, SavedGamesText({{"edited", edited}}));
  h.Run([](Game& g) { EXPECT_TRUE(LoadSavedGame(g, 1, 2, 1)); });
  EXPECT_EQ(h.g.s.players[2], edited);
  EXPECT_EQ(h.g.s.lastTopTenScore[2], 1000000);
}

TEST(SavedGames, UnreadableFileIsListedAsEmptyAndLeftAlone) {
  Harness h;
  const std::string file = SavedGamesText(SampleGames(2));
  h.WriteFile(kSavedGamesFile, file);
  // Stays in force for every run below, so the list, the creation and the load all meet a file
  // that exists but cannot be read.
  h.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kRead; };
  h.Run([](Game& g) { EXPECT_EQ(ReadSavedGameList(g), 0); });
  EXPECT_EQ(h.Row(30, 1, 31), "Could not read the saved games.");
  EXPECT_EQ(h.CellColour(30, 1), 12);
  // Must report failure and not take the unreadable file for a missing one, since creating a new
  // file would wipe out the games.
  h.Run([](Game& g) { EXPECT_FALSE(EnsureSavedGamesFile(g)); });
  h.Run([](Game& g) { EXPECT_FALSE(LoadSavedGame(g, 1, 1, 2)); });
  // A load that fails leaves the player's record untouched, here still the default one.
  EXPECT_EQ(h.g.s.players[1], PlayerRecord{});
  EXPECT_EQ(h.FileText(kSavedGamesFile), file);
}

}  // namespace
}  // namespace kelmo
