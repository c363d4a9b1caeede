/*
 * Plays the save dialogue from scripted key presses, then compares the screen, the game state and
 * the saved-games file with what they should hold. SaveRun prepares the file and the player,
 * queues the keys and the description, and runs SaveGame. Everything must be queued before the
 * run: a dialogue still waiting when the keys run out ends as kScriptEnded, which the tests use to
 * stop on a chosen screen and look at it, while a finished one ends as kReturned. Expected files
 * are built with SavedGamesText from the sample records and compared whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::SampleGames;
using test::SamplePlayer;
using test::Saved;
using test::SavedGamesText;

// A harness whose saved-games file holds `games` and whose current player is `player`.
struct SaveRun {
  explicit SaveRun(const std::vector<Saved>& games, int player = 1) {
    h.WriteFile(kSavedGamesFile, SavedGamesText(games));
    h.g.s.currentPlayer = player;
    h.g.s.players[player] = SamplePlayer(50);
    // No test here expects 7, so a 0 or 2 found afterwards was put there by SaveGame.
    h.g.s.resultFlag = 7;
  }
  // Each element of `keys` is one press. The description needs its own "\r" to finish the entry;
  // without it the run stops inside the entry.
  Ended Save(const std::vector<std::string>& keys, const std::string& description = "") {
    for (const std::string& k : keys) h.backend.Type(k);
    h.backend.TypeText(description);
    return h.Run(SaveGame);
  }
  Harness h;
};

// The same record the SaveRun constructor gives the current player, so it is what the saved game
// must contain whichever player saves.
const PlayerRecord kSaver = SamplePlayer(50);

TEST(SaveGame, FirstSaveIntoTheNewFileGivesThirtyTwoLines) {
  Harness h;
  h.Run([](Game& g) { EnsureSavedGamesFile(g); });
  h.g.s.currentPlayer = 2;
  h.g.s.players[2] = SamplePlayer(3);
  h.g.s.players[2].scoreFactor = 0.5;
  h.backend.Type("Y");
  h.backend.Type("a");
  h.backend.TypeText("first\r");
  ASSERT_EQ(h.Run(SaveGame), Ended::kReturned);
  const std::string file = h.FileText(kSavedGamesFile);
  EXPECT_EQ(file, " 1 \r\n" + test::RecordText("first", h.g.s.players[2]));
  // One count line and 31 lines for the record: its description and 30 slots.
  EXPECT_EQ(test::LineCount(file), 32);
  // A half is written without a zero before the point, with a space on either side.
  EXPECT_NE(file.find("\r\n .5 \r\n"), std::string::npos);
  EXPECT_EQ(h.g.s.resultFlag, 0);
  EXPECT_EQ(h.g.s.gameDescriptions[1], "first");
  EXPECT_FALSE(h.FileExists(kSavedGamesTemp));
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(h.platform.video.TextColour(), 14);
}

TEST(SaveGame, ListScreenShowsTheGamesAndTheChoice) {
  // The last description, from a damaged file, is longer than a typed one can be.
  const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
  // Game k is listed in row 7 + k, so these four take rows 8 to 11. The empty description still
  // takes row 9.
  SaveRun r({{"alpha", SamplePlayer(1)},
             {"", SamplePlayer(2)},
             {"gamma", SamplePlayer(3)},
             {sixty, SamplePlayer(4)}});
  ASSERT_EQ(r.Save({"y"}), Ended::kScriptEnded);
  const Harness& h = r.h;
  EXPECT_EQ(h.Row(6, 35, 11), "SAVED GAMES");
  EXPECT_EQ(h.Row(8, 21, 6), "alpha ");
  EXPECT_EQ(h.Row(9, 21, 6), "      ");
  EXPECT_EQ(h.Row(10, 21, 6), "gamma ");
  // Reads two columns more than the 40 shown, to see that the long text really stops there.
  EXPECT_EQ(h.Row(11, 21, 42), sixty.substr(0, 40) + "  ");
  EXPECT_EQ(h.CellColour(8, 21), 14);
  EXPECT_EQ(h.Row(21, 21, 35), std::string(35, ' '));  // not full
  EXPECT_EQ(h.Row(22, 21, 23), "Select an option below:");
  EXPECT_EQ(h.Row(24, 24, 22), "A - Save as a new game");
  EXPECT_EQ(h.Row(25, 24, 27), "B - Save over existing game");
  EXPECT_EQ(h.CellColour(24, 24), 12);
  EXPECT_EQ(h.CellColour(25, 24), 12);
  // Column 24 holds the letter to press, in colour 12, and column 26 the dash after it, back in
  // 14.
  EXPECT_EQ(h.CellColour(24, 26), 14);
}

TEST(SaveGame, NewGameIntoNineGamesGoesLast) {
  // Nine is the largest count that still has room for a new game.
  const auto games = SampleGames(9);
  SaveRun r(games);
  ASSERT_EQ(r.Save({"y", "A"}, "tenth\r"), Ended::kReturned);
  std::vector<Saved> expected = games;
  expected.emplace_back("tenth", kSaver);
  EXPECT_EQ(r.h.FileText(kSavedGamesFile), SavedGamesText(expected));
}

TEST(SaveGame, FullFileRefusesANewGameAndSavesOverTheHighlightedOne) {
  const auto games = SampleGames(10);
  {
    SaveRun r(games);
    // A full file refuses "A" in either case and "x" is no option, so all three are used up with
    // the menu still waiting.
    ASSERT_EQ(r.Save({"y", "A", "a", "x"}), Ended::kScriptEnded);
    EXPECT_EQ(r.h.Row(21, 21, 35), "You cannot save more than 10 games.");
    EXPECT_EQ(r.h.Row(22, 21, 23), "Select an option below:");  // still choosing
  }
  SaveRun r(games);
  // After the refused "A", "b" starts the highlight at game 1. The arrows take it to 2, 3, 2 and
  // 3, and "q" confirms, as a key other than an arrow does. Game 3 is expected[2].
  ASSERT_EQ(r.Save({"y", "A", "b", keys::kDown, keys::kDown, keys::kUp, keys::kDown, "q"},
                   "over three\r"),
            Ended::kReturned);
  std::vector<Saved> expected = games;
  expected[2] = {"over three", kSaver};
  EXPECT_EQ(r.h.FileText(kSavedGamesFile), SavedGamesText(expected));
}

TEST(SaveGame, SaveOverThreeOfFiveKeepsTheOthers) {
  const auto games = SampleGames(5);
  SaveRun r(games, 2);
  ASSERT_EQ(r.Save({"y", "B", keys::kDown, keys::kDown, keys::kEnter}, "third\r"),
            Ended::kReturned);
  std::vector<Saved> expected = games;
  expected[2] = {"third", kSaver};
  EXPECT_EQ(r.h.FileText(kSavedGamesFile), SavedGamesText(expected));
  // gameDescriptions counts from 1, unlike the vector, so game 3 is entry 3 here and expected[2]
  // above.
  EXPECT_EQ(r.h.g.s.gameDescriptions[2], "Game 2");
  EXPECT_EQ(r.h.g.s.gameDescriptions[3], "third");
}

TEST(SaveGame, HighlightMovesOnlyBetweenTheFirstAndTheLastGame) {
  SaveRun r(SampleGames(3));
  // The first key finds the highlight at game 1 and leaves it there, two more take it to 2 and 3,
  // and the last leaves it at 3, which is row 10.
  ASSERT_EQ(r.Save({"y", "B", keys::kUp, keys::kDown, keys::kDown, keys::kDown}),
            Ended::kScriptEnded);
  const Harness& h = r.h;
  EXPECT_EQ(h.Row(21, 21, 39), "Use the UP/DOWN arrow keys to highlight");
  EXPECT_EQ(h.Row(22, 21, 39), "the game you wish to save over, then   ");
  EXPECT_EQ(h.Row(23, 21, 39), "press any key to save your game.       ");
  // These rows held options A and B, which must be gone once B is chosen.
  EXPECT_EQ(h.Row(24, 21, 39), std::string(39, ' '));
  EXPECT_EQ(h.Row(25, 21, 39), std::string(39, ' '));
  EXPECT_EQ(h.CellColour(8, 21), 14);
  EXPECT_EQ(h.CellColour(9, 21), 14);
  EXPECT_EQ(h.CellColour(10, 21), 12);

  // With no game listed, B saves as game 1 and the arrows do nothing.
  SaveRun none({});
  ASSERT_EQ(none.Save({"y", "B", keys::kDown, keys::kUp, "z"}, "only\r"), Ended::kReturned);
  EXPECT_EQ(none.h.FileText(kSavedGamesFile), SavedGamesText({{"only", kSaver}}));
}

TEST(SaveGame, DescriptionIsKeptAsTypedAndCutToForty) {
  const std::string typed55 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
  ASSERT_EQ(typed55.size(), 55u);
  struct Case {
    std::string typed, stored;
  };
  for (const Case& c :
       std::vector<Case>{{typed55, typed55.substr(0, 40)},
                         {"   lead, and \"commas\",  ", "   lead, and \"commas\",  "},
                         {"", ""}}) {
    // The cases cover a text longer than the limit, one whose outer spaces, quotes and commas must
    // survive, and an empty one.
    SCOPED_TRACE(c.typed);
    SaveRun r(SampleGames(1));
    ASSERT_EQ(r.Save({"y", "A"}, c.typed + "\r"), Ended::kReturned);
    EXPECT_EQ(r.h.FileText(kSavedGamesFile),
              SavedGamesText({{"Game 1", SamplePlayer(1)}, {c.stored, kSaver}}));
    // Reads the file again in a second run, so the description must come back from the disk and
    // not just from what SaveGame left in memory.
    r.h.Run([](Game& g) { EXPECT_EQ(ReadSavedGameList(g), 2); });
    EXPECT_EQ(r.h.g.s.gameDescriptions[2], c.stored);
  }
}

TEST(SaveGame, DescriptionPromptStandsInItsBracket) {
  SaveRun r(SampleGames(1));
  ASSERT_EQ(r.Save({"y", "A"}, "ab"), Ended::kScriptEnded);
  EXPECT_EQ(r.h.Row(21, 21, 39), "Enter a description for your game:     ");
  // The bracket encloses columns 21 to 61, one more than the 40 characters kept.
  EXPECT_EQ(r.h.Row(22, 20, 43), "[ab" + std::string(39, ' ') + "]");
  EXPECT_EQ(r.h.CellColour(22, 21), 12);
  EXPECT_EQ(r.h.Row(24, 21, 39), std::string(39, ' '));
}

TEST(SaveGame, AnswersOtherThanYesSaveNothing) {
  struct Case {
    std::string key;
    int resultFlag;
  };
  for (const Case& c : std::vector<Case>{
           {"n", 2}, {"N", 2}, {"x", 0}, {" ", 0}, {keys::kEscape, 0}, {keys::kUp, 0}}) {
    SCOPED_TRACE(c.key);
    SaveRun r(SampleGames(2));
    // Puts something in row 1, so that the blank row found below shows the screen was cleared even
    // though nothing was saved.
    r.h.Run([](Game& g) { g.video.PrintText("before", false); });
    ASSERT_EQ(r.Save({c.key}), Ended::kReturned);
    EXPECT_EQ(r.h.g.s.resultFlag, c.resultFlag);
    EXPECT_EQ(r.h.FileText(kSavedGamesFile), SavedGamesText(SampleGames(2)));
    EXPECT_EQ(r.h.Row(1, 1, 6), "      ");
    // The answer is taken from the queue and does not reach whatever reads the keyboard next.
    EXPECT_EQ(r.h.platform.keyboard.Queued(), 0u);
  }
}

TEST(SaveGame, FailedWriteKeepsTheOldFileAndSaysSoAfterTheScreenIsCleared) {
  SaveRun r(SampleGames(2));
  // The flush fails before the new file has replaced the old one, so the old games must still be
  // there and the temporary file gone.
  r.h.platform.files.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kFlush; };
  ASSERT_EQ(r.Save({"y", "A"}, "lost\r"), Ended::kReturned);
  EXPECT_EQ(r.h.FileText(kSavedGamesFile), SavedGamesText(SampleGames(2)));
  EXPECT_FALSE(r.h.FileExists(kSavedGamesTemp));
  // The message can only be seen if the screen is cleared first, since clearing afterwards would
  // wipe row 30 too.
  EXPECT_EQ(r.h.Row(30, 1, 24), "Could not save the game.");
  EXPECT_EQ(r.h.CellColour(30, 1), 12);
  EXPECT_EQ(r.h.Row(1), std::string(80, ' '));
  EXPECT_EQ(r.h.g.s.resultFlag, 0);
  EXPECT_EQ(r.h.platform.video.TextColour(), 14);
}

}  // namespace
}  // namespace kelmo
