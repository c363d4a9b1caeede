/*
 * Checks how a score finds its place in the top ten, what name entry and clearing write, what the
 * screens show, and how damaged or failing files are treated. A test puts the table file, the
 * player's score and the keys to type into a Harness before running the screen, then compares the
 * game state, the screen rows and the file. TopTenPlace ranks and shifts the table in memory only,
 * whereas TopTenScreen goes on to ask for the name and rewrite the file. Places count from 1 in
 * the state but from 0 in the vectors of Place, and place 11 means none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::Place;
using test::TopTenText;

// Writes straight into the game state, so it must come before Run. A lastTopTenScore equal to
// `score` makes the screen show the table without asking for a name; the default 0 leaves a score
// above 0 free to compete.
void SetPlayer(Harness& h, int player, int score, int level, int lastTopTenScore = 0) {
  h.g.s.currentPlayer = player;
  h.g.s.players[player].score = score;
  h.g.s.players[player].level = level;
  h.g.s.lastTopTenScore[player] = lastTopTenScore;
}

// Name and level both record the original position, so a row that was moved can still be
// recognised: {9000, 7000} gives P1 with level 1 and P2 with level 2.
std::vector<Place> ScoresOnly(const std::vector<int>& scores) {
  std::vector<Place> places;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // A char plus a std::string joins them as text, so i = 0 gives "P1".
    places.push_back({'P' + std::to_string(i + 1), scores[i], static_cast<int>(i + 1)});
  }
  return places;
}

struct InsertCase {
  const char* what;
  std::vector<int> table;  // scores of places 1.. (the rest erased)
  int score;
  // 1 to 10, or 11 when the score takes no place.
  int place;
};

// Both parameterised tests below use this fixture, so a case runs once through TopTenPlace alone
// and once through the whole screen.
class TopTenInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(TopTenInsert, TakesThePlaceBelowEqualScores) {
  const InsertCase& c = GetParam();
  Harness h;
  h.WriteFile(kTopTenFile, TopTenText(ScoresOnly(c.table)));
  SetPlayer(h, 1, c.score, 33);
  // No case expects 0, so a run that ends before TopTenPlace returns fails the comparison below,
  // although the result of Run is not looked at.
  int place = 0;
  h.Run([&](Game& g) { place = TopTenPlace(g); });
  EXPECT_EQ(place, c.place);
  // The table below the new place moved one down, the candidate's record with it.
  if (place <= 10) {
    EXPECT_EQ(h.g.s.topScores[place], c.score);
    EXPECT_EQ(h.g.s.topLevels[place], 33);
    // The name stays empty here because only the screen asks for it.
    EXPECT_EQ(h.g.s.topNames[place], "");
  }
  EXPECT_EQ(h.Row(1), std::string(80, ' '));  // nothing drawn
}

// A score must be strictly higher to pass a place. Erased places count as 0, so score 1 takes
// place 1 of an erased table while score 0 ties with all ten and gets 11. In the same way 5000
// against 9000, 7000, 5000, 4000 stops below its equal, at place 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopTenInsert,
    ::testing::Values(
        InsertCase{"erased table, first score above 0", {}, 1, 1},
        InsertCase{"erased table, score 0", {}, 0, 11},
        InsertCase{
            "equal to place 10", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 100, 11},
        InsertCase{
            "just above place 10", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 101, 10},
        InsertCase{"below place 10", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 99, 11},
        InsertCase{"equal to place 3, above place 4", {9000, 7000, 5000, 4000}, 5000, 4},
        InsertCase{"equal to place 1", {9000, 7000}, 9000, 2},
        InsertCase{"above place 1", {9000, 7000}, 9001, 1}),
    test::CaseName());

// The same cases on the game-over screen: a place, the last one included, asks for the name
// and rewrites the file; no place asks for nothing and leaves the file alone.
TEST_P(TopTenInsert, TheScreenAsksForANameExactlyWhenTheScoreTakesAPlace) {
  const InsertCase& c = GetParam();
  Harness h;
  const std::string before = TopTenText(ScoresOnly(c.table));
  h.WriteFile(kTopTenFile, before);
  SetPlayer(h, 1, c.score, 33);
  // Keys are supplied only when a name should be asked for. An unexpected prompt would run out of
  // script and end as kScriptEnded, and a missing prompt would leave keys over for ScriptDone to
  // report.
  if (c.place <= 10) h.backend.TypeText("NEW\r");
  ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
  EXPECT_TRUE(h.backend.ScriptDone());
  if (c.place > 10) {
    EXPECT_EQ(h.Row(25), std::string(80, ' '));
    EXPECT_EQ(h.FileText(kTopTenFile), before);
    return;
  }
  std::vector<Place> after = ScoresOnly(c.table);
  // Padded here with empty names, because an erased place is read as an empty name and written
  // back as an empty line. Left to itself, TopTenText would pad with " " instead.
  after.resize(10, Place{"", 0, 0});
  // Place 4 goes in at index 3, so P3 stays at index 2 and P4 moves to index 4. The second resize
  // then drops the eleventh row.
  after.insert(after.begin() + (c.place - 1), Place{"NEW", c.score, 33});
  after.resize(10);
  EXPECT_EQ(h.FileText(kTopTenFile), TopTenText(after));
  // Place 1 is shown on row 13, so place 10 is on row 22.
  EXPECT_EQ(h.Row(c.place + 12, 25, 4), "NEW ");
}

TEST(TopTen, InsertionShiftsTheLowerPlacesAndDropsPlaceTen) {
  Harness h;
  // All ten scores are given, so TopTenText adds no rows and index 9, renamed below, is place 10.
  std::vector<Place> table = ScoresOnly({9000, 7000, 5000, 4000, 0, 0, 0, 0, 0, 0});
  table[9].name = "LAST";
  h.WriteFile(kTopTenFile, TopTenText(table));
  SetPlayer(h, 1, 5000, 9);
  h.Run([](Game& g) { EXPECT_EQ(TopTenPlace(g), 4); });
  // The state outlives Run, so the shifted table can be inspected afterwards: P4 has gone from
  // place 4 to 5 and P9 from 9 to 10.
  const auto& s = h.g.s;
  EXPECT_EQ(s.topNames[3], "P3");
  EXPECT_EQ(s.topNames[5], "P4");
  EXPECT_EQ(s.topScores[5], 4000);
  EXPECT_EQ(s.topLevels[5], 4);
  EXPECT_EQ(s.topNames[10], "P9");
  EXPECT_EQ(s.topNames[11], "LAST");                      // pushed out of the table
  EXPECT_EQ(h.FileText(kTopTenFile), TopTenText(table));  // TopTenPlace writes nothing
}

TEST(TopTen, NameEntryRewritesTheWholeFile) {
  Harness h;
  h.WriteFile(
      kTopTenFile,
      TopTenText({{"ANNA", 9000, 20}, {"BEN", 7000, 15}, {"CAT", 5000, 12}, {"DAN", 4000, 9}}));
  SetPlayer(h, 2, 5000, 11);
  // Blanks around the name are dropped, while the comma, the quotes and the inner blank must reach
  // the file unchanged.
  h.backend.TypeText("  Zoe, \"Z\"  \r");
  ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);

  using test::Line;
  // Spelled out line by line instead of through TopTenText, so that the exact bytes are pinned: a
  // number has one blank on either side. The new 5000 goes below CAT's equal score and pushes DAN
  // to place 5.
  std::string expected = Line("ANNA") + Line(" 9000 ") + Line(" 20 ") +  //
                         Line("BEN") + Line(" 7000 ") + Line(" 15 ") +   //
                         Line("CAT") + Line(" 5000 ") + Line(" 12 ") +   //
                         Line("Zoe, \"Z\"") + Line(" 5000 ") + Line(" 11 ") + Line("DAN") +
                         Line(" 4000 ") + Line(" 9 ");
  // The erased places read as empty names and go back as empty lines.
  for (int i = 6; i <= 10; ++i) expected += Line("") + Line(" 0 ") + Line(" 0 ");
  EXPECT_EQ(h.FileText(kTopTenFile), expected);
  // Ten places of three lines each; this guards the expected text itself.
  EXPECT_EQ(test::LineCount(expected), 30);
  // The temporary file must not stay behind once the table has been updated.
  EXPECT_FALSE(h.FileExists(kTopTenTemp));

  EXPECT_EQ(h.Row(9, 26, 28), "THE BEST PLAYERS OF ALL TIME");
  EXPECT_EQ(h.Row(11, 26, 27), "Name          Level   Score");
  // Names from column 25, the level's digits from 42, the score's from 48.
  EXPECT_EQ(h.Row(16, 25, 29), "Zoe, \"Z\"         11    5000  ");
  EXPECT_EQ(h.Row(17, 25, 29), "DAN              9     4000  ");
  EXPECT_EQ(h.Row(25), std::string(80, ' '));  // the prompt line is cleared
}

TEST(TopTen, NameEntryAsksWithThePlayerNumberAndRefusesSixteenCharacters) {
  Harness h;
  h.WriteFile(kTopTenFile, test::ErasedTopTenText());
  const std::string before = h.FileText(kTopTenFile);
  SetPlayer(h, 1, 300, 4);
  h.backend.TypeText("ABCDEFGHIJKLMNOP\r");  // 16: asked again, and then the script ends
  // After the refusal the program waits for another name with no keys left, which ends the run
  // inside the prompt.
  EXPECT_EQ(h.Run(TopTenScreen), Ended::kScriptEnded);
  // The prompt takes 26 columns and the 33 after it are blank up to column 80, so the refused text
  // has been wiped from the entry field.
  EXPECT_EQ(h.Row(25, 22, 59), "Player 1 Enter your name: " + std::string(33, ' '));
  EXPECT_EQ(h.FileText(kTopTenFile), before);

  // The first run was broken off in the middle of the prompt, so the accepted entry needs a game
  // and a directory of its own.
  Harness h2;
  h2.WriteFile(kTopTenFile, test::ErasedTopTenText());
  SetPlayer(h2, 1, 300, 4);
  h2.backend.TypeText("ABCDEFGHIJKLMNOP\rABCDEFGHIJKLMNO\r");
  ASSERT_EQ(h2.Run(TopTenScreen), Ended::kReturned);
  // Fifteen characters, the longest name taken, plus the two of the line end make 17.
  EXPECT_EQ(h2.FileText(kTopTenFile).substr(0, 17), "ABCDEFGHIJKLMNO\r\n");
}

TEST(TopTen, OneCharacterNameShowsOnlyRightAfterItIsTyped) {
  Harness h;
  h.WriteFile(kTopTenFile, TopTenText({{"AB", 800, 3}, {"", 700, 2}}));
  SetPlayer(h, 1, 900, 5);
  h.backend.TypeText("X\r");
  ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
  EXPECT_EQ(h.Row(13, 25, 2), "X ");

  // A later showing, with no candidate: the one-character name is left out, the others not.
  Harness later;
  // Each Harness has its own directory, so the rewritten file has to be carried over by its
  // contents.
  later.WriteFile(kTopTenFile, h.FileText(kTopTenFile));
  SetPlayer(later, 1, 900, 5, /*lastTopTenScore=*/900);
  ASSERT_EQ(later.Run(TopTenScreen), Ended::kReturned);
  // Only the name is left out; the level and score of the place are still shown in their columns.
  EXPECT_EQ(later.Row(13, 25, 27), "                 5     900 ");
  EXPECT_EQ(later.Row(14, 25, 2), "AB");
  EXPECT_EQ(later.Row(25), std::string(80, ' '));  // no name asked for
  EXPECT_EQ(later.FileText(kTopTenFile), h.FileText(kTopTenFile));
}

TEST(TopTen, ViewShowsTheTableOnAClearedScreenAndWaitsForAKey) {
  Harness h;
  // The third name, from a damaged file, is longer than a name entry allows.
  h.WriteFile(kTopTenFile,
              TopTenText({{"AB", 800, 3}, {"Q", 700, 2}, {std::string(30, 'N'), 600, 1}}));
  // Something has to be on the screen first, or the blank row checked below would not prove that
  // the view clears it.
  h.Run([](Game& g) { g.video.PrintText("left over", false); });
  // The prompt names the spacebar, but another key ends the wait too.
  h.backend.Type("z");
  ASSERT_EQ(h.Run(ViewTopTen), Ended::kReturned);
  EXPECT_EQ(h.Row(1, 1, 9), "         ");
  EXPECT_EQ(h.Row(13, 25, 28), "AB               3     800  ");
  EXPECT_EQ(h.Row(14, 25, 28), "                 2     700  ");  // "Q" left out
  // The 30-character name is cut to 15, which keeps the level in column 42.
  EXPECT_EQ(h.Row(15, 25, 30), std::string(15, 'N') + "  1     600    ");
  EXPECT_EQ(h.Row(29, 30, 19), "Spacebar - Continue");
  // The key was taken from the queue, so it cannot leak into whatever runs next.
  EXPECT_EQ(h.platform.keyboard.Queued(), 0u);
}

TEST(TopTen, MissingOrShortFileReadsAsEmptyPlacesAndNameEntryCreatesAWholeFile) {
  using test::Line;
  // Stops after the second name, so BEN has no score or level and both read as 0. A score of 100
  // therefore takes place 2 below ANNA and moves BEN to place 3.
  const std::string shortFile = Line("ANNA") + Line(" 9000 ") + Line(" 20 ") + Line("BEN");
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "short");
    // Made afresh in each pass, so the first one really starts without a file.
    Harness h;
    if (!missing) h.WriteFile(kTopTenFile, shortFile);
    SetPlayer(h, 1, 100, 2);
    h.backend.TypeText("NEW\r");
    ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
    std::string text;
    if (missing) {
      text = Line("NEW") + Line(" 100 ") + Line(" 2 ");
      for (int i = 2; i <= 10; ++i) text += Line("") + Line(" 0 ") + Line(" 0 ");
    } else {
      text = Line("ANNA") + Line(" 9000 ") + Line(" 20 ") + Line("NEW") + Line(" 100 ") +
             Line(" 2 ") + Line("BEN") + Line(" 0 ") + Line(" 0 ");
      for (int i = 4; i <= 10; ++i) text += Line("") + Line(" 0 ") + Line(" 0 ");
    }
    EXPECT_EQ(h.FileText(kTopTenFile), text);
  }
}

struct DamagedTopTen {
  const char* what;
  std::string file;
  std::string name1;
  // Doubles, since a damaged file can hold a score such as 5e253, far beyond an int.
  double score1, level1;
  std::string name2;
  double score2;
};

class TopTenDamaged : public ::testing::TestWithParam<DamagedTopTen> {};

TEST_P(TopTenDamaged, ReadsWhatCanBeRead) {
  const DamagedTopTen& c = GetParam();
  Harness h;
  h.WriteFile(kTopTenFile, c.file);
  // A score of 0 beats no place, not even an erased one, so nothing shifts and the arrays hold
  // just what was read.
  SetPlayer(h, 1, 0, 1);
  h.Run([](Game& g) { TopTenPlace(g); });
  EXPECT_EQ(h.g.s.topNames[1], c.name1);
  EXPECT_EQ(h.g.s.topScores[1], c.score1);
  EXPECT_EQ(h.g.s.topLevels[1], c.level1);
  EXPECT_EQ(h.g.s.topNames[2], c.name2);
  EXPECT_EQ(h.g.s.topScores[2], c.score2);
  // No case reaches place 10, so it must come out empty instead of keeping stray text.
  EXPECT_EQ(h.g.s.topNames[10], "");
}

// A bad line must not put the lines after it out of step, which is why most cases also check the
// second place. The last two cases turn on the length of the score when written with a blank on
// either side: 5 and 253 zeros make 256 characters and are kept, while one more zero makes 257 and
// the score reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopTenDamaged,
    ::testing::Values(
        DamagedTopTen{"LF line ends, no last line end", "ANN\n 50 \n 3\nBO\n 40", "ANN", 50, 3,
                      "BO", 40},
        DamagedTopTen{"score that is not a number", "ANN\r\nlots\r\n 3 \r\nBO\r\n 40 \r\n", "ANN",
                      0, 3, "BO", 40},
        DamagedTopTen{"leading blanks of a name skipped", "   ANN\r\n 50 \r\n 3 \r\n", "ANN", 50, 3,
                      "", 0},
        DamagedTopTen{"empty file", "", "", 0, 0, "", 0},
        DamagedTopTen{"a name line of 10,000 characters is cut to a name and read past",
                      "ANN\r\n 50 \r\n 3 \r\n" + std::string(10000, 'B') + "\r\n 40 \r\n", "ANN",
                      50, 3, std::string(15, 'B'), 40},
        // The longest line read whole is 256 characters; a longer name is cut.
        DamagedTopTen{"a name line of 256 characters is read whole",
                      "ANN\r\n 50 \r\n 3 \r\n" + std::string(256, 'B') + "\r\n 40 \r\n", "ANN", 50,
                      3, std::string(256, 'B'), 40},
        DamagedTopTen{"a name line of 257 characters is cut to a name",
                      "ANN\r\n 50 \r\n 3 \r\n" + std::string(257, 'B') + "\r\n 40 \r\n", "ANN", 50,
                      3, std::string(15, 'B'), 40},
        DamagedTopTen{"a number line of 10,000 characters is read as its number",
                      "ANN\r\n 50" + std::string(10000, ' ') + "x\r\n 3 \r\nBO\r\n 40 \r\n", "ANN",
                      50, 3, "BO", 40},
        DamagedTopTen{"score too long to write back",
                      "ANN\r\n " + std::string(255, '9') + "\r\n 3 \r\nBO\r\n 40 \r\n", "ANN", 0, 3,
                      "BO", 40},
        DamagedTopTen{"score written back on 256 characters",
                      "ANN\r\n 5" + std::string(253, '0') + "\r\n 3 \r\n", "ANN", 5e253, 3, "", 0},
        DamagedTopTen{"score written back on 257 characters",
                      "ANN\r\n 5" + std::string(254, '0') + "\r\n 3 \r\n", "ANN", 0, 3, "", 0}),
    test::CaseName());

// A damaged name at place 2 costs no place when a new entry rewrites the file: it keeps what
// the table shows of it, and every place after it stays.
TEST(TopTen, ALongLineLosesNoPlaceWhenTheFileIsRewritten) {
  // Beyond the 256 characters read whole, so the name is cut to 15.
  const std::string longName(300, 'L');
  Harness h;
  h.WriteFile(
      kTopTenFile,
      TopTenText(
          {{"ANNA", 9000, 20}, {longName, 7000, 15}, {"CARL", 5000, 12}, {"DORA", 3000, 9}}));
  // Between 7000 and 5000, so the new entry lands at place 3, directly after the damaged name, and
  // CARL and DORA move down one.
  SetPlayer(h, 1, 6000, 11);
  h.backend.TypeText("NEW\r");
  ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
  EXPECT_EQ(h.Row(14, 25, 15), std::string(15, 'L'));
  EXPECT_EQ(h.Row(15, 25, 4), "NEW ");
  std::vector<Place> after = {{"ANNA", 9000, 20},
                              {std::string(15, 'L'), 7000, 15},
                              {"NEW", 6000, 11},
                              {"CARL", 5000, 12},
                              {"DORA", 3000, 9}};
  after.resize(10, Place{"", 0, 0});
  EXPECT_EQ(h.FileText(kTopTenFile), TopTenText(after));
}

TEST(TopTen, ClearAsksAndErasesOnlyOnYes) {
  const std::string table = TopTenText({{"ANNA", 9000, 20}});
  // Only y in either case erases; Escape, an arrow and an unrelated letter all count as no.
  for (const std::string& key :
       std::vector<std::string>{"n", "N", keys::kEscape, "x", keys::kUp, "y", "Y"}) {
    SCOPED_TRACE(key);
    // A new game for each key, since a yes changes the file the next key is judged by.
    Harness h;
    h.WriteFile(kTopTenFile, table);
    h.backend.Type(key);
    ASSERT_EQ(h.Run(ClearTopTen), Ended::kReturned);
    EXPECT_EQ(h.Row(26, 14, 53), "Are you sure you want to erase the Top Ten?  (y or n)");
    const bool yes = key == "y" || key == "Y";
    // Clearing writes " " as the name of an erased place, unlike name entry, which writes an empty
    // line.
    EXPECT_EQ(h.FileText(kTopTenFile), yes ? test::ErasedTopTenText() : table);
    // The answering key is kept as typed, with its case.
    EXPECT_EQ(h.g.s.lastKey, key);
  }
}

TEST(TopTen, ClearCreatesTheFileWhenThereIsNone) {
  Harness h;
  h.backend.Type("y");
  ASSERT_EQ(h.Run(ClearTopTen), Ended::kReturned);
  EXPECT_EQ(h.FileText(kTopTenFile), test::ErasedTopTenText());
  EXPECT_EQ(test::LineCount(h.FileText(kTopTenFile)), 30);
}

// A failed write leaves the old table and tells the player; an unreadable table asks for no
// name, since it could not be stored.
TEST(TopTen, FailuresLeaveTheFileAndSayso) {
  const std::string table = TopTenText({{"ANNA", 9000, 20}});
  {
    Harness h;
    h.WriteFile(kTopTenFile, table);
    // Only the rename fails, so the new table has already been written to the temporary file. The
    // old file must survive and the temporary one must be removed.
    h.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kRename; };
    SetPlayer(h, 1, 100, 2);
    h.backend.TypeText("NEW\r");
    ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
    EXPECT_EQ(h.FileText(kTopTenFile), table);
    EXPECT_EQ(h.Row(30, 1, 29), "Could not update the Top Ten.");
    EXPECT_EQ(h.CellColour(30, 1), 12);
    EXPECT_FALSE(h.FileExists(kTopTenTemp));
  }
  {
    Harness h;
    h.WriteFile(kTopTenFile, table);
    // Here the update fails earlier, at the write, with the same message and the old table kept.
    h.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kWrite; };
    h.backend.Type("y");
    ASSERT_EQ(h.Run(ClearTopTen), Ended::kReturned);
    EXPECT_EQ(h.FileText(kTopTenFile), table);
    EXPECT_EQ(h.Row(30, 1, 29), "Could not update the Top Ten.");
  }
  {
    Harness h;
    h.WriteFile(kTopTenFile, table);
    // A failing read differs from a missing file, which counts as an empty table and does ask for
    // a name. The harness reads files without going through platform.files, so FileText still
    // works below.
    h.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kRead; };
    SetPlayer(h, 1, 100, 2);
    // No keys are scripted, so a name prompt would end the run as kScriptEnded.
    ASSERT_EQ(h.Run(TopTenScreen), Ended::kReturned);
    EXPECT_EQ(h.Row(25), std::string(80, ' '));
    EXPECT_EQ(h.Row(30, 1, 27), "Could not read the Top Ten.");
    EXPECT_EQ(h.FileText(kTopTenFile), table);
    // In a readable table 100 would take place 2; with the read failing it gets none.
    h.Run([](Game& g) { EXPECT_EQ(TopTenPlace(g), 11); });
  }
}

}  // namespace
}  // namespace kelmo
