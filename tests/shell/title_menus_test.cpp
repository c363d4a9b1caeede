/*
 * Types scripted keys into the title menus and checks what is on the screen, in the game state and
 * in the saved-games file afterwards. A run ends in one of three ways: the menus return because a
 * game is ready, Quit exits the program, or the script runs out while a menu waits for a key.
 * RunUntilWaiting covers the last of these, leaving the menu on the screen to be read by row,
 * column, colour or pixel. Saved games are built by the helpers here instead of by the program's
 * own writer. The closing tests watch the screen during the run to time the pause of an empty
 * browser.
 */
#include "shell/title_menus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

bool ScreenIsBlack(const Harness& h) {
  for (const int p : h.Pixels()) {
    if (p != 0) return false;
  }
  return true;
}

// Each string is one entry of the script, and named keys such as the arrows go in the same way as
// letters.
void TypeKeys(Harness& h, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) h.backend.Type(k);
}

// Runs the title menus with `keys` typed and the script ending in a wait.
// The bound outlasts the browser's four-second pause.
void RunUntilWaiting(Harness& h, const std::vector<std::string>& keys) {
  h.backend.waitBound = 5;
  TypeKeys(h, keys);
  // A fatal assertion in a helper leaves only the helper, so the calling test still goes on to its
  // own checks after a failure here.
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kScriptEnded);
}

// --- Saved-games fixtures, written out by hand ---

std::string Num(double v) {
  const long whole = static_cast<long>(v);
  if (v == static_cast<double>(whole)) return " " + std::to_string(whole) + " ";
  return " " + (whole == 0 ? std::string() : std::to_string(whole)) + ".5 ";
}

// A record with a different value in every slot that loads as it is (the challenge flags
// alternate, the difficulty values are those of one difficulty).
PlayerRecord Sample(int seed) {
  PlayerRecord r;
  // Slot 7 of seed 2 starts as 207, so a value that lands in the wrong slot or comes from the
  // wrong game is noticed. The fields set below then replace some of these numbers.
  for (int n = 1; n <= kPlayerSlots; ++n) r.SetSlot(n, seed * 100 + n);
  r.heldTime = seed + 5;
  for (int theme = 9; theme <= 16; ++theme) r.ChallengeDone(theme) = (seed + theme) % 2;
  // These four belong together: for difficulty d the factor is d - 0.5, the streak time 13 - d and
  // the time cap 75 - 5d. Seed 1 gives difficulty 2 with 1.5, 11 and 65.
  r.difficulty = seed + 1;
  r.scoreFactor = seed + 0.5;
  r.streakTime = 12 - seed;
  r.timeCap = 70 - 5 * seed;
  return r;
}

using Saved = std::pair<std::string, PlayerRecord>;

// The file starts with the number of games; each game then takes one line for its description and
// one for each slot in order. Descriptions go in raw, with no quotes added or escaped.
std::string SavedGamesFile(const std::vector<Saved>& games) {
  std::string out = Num(static_cast<double>(games.size())) + "\r\n";
  for (const auto& [description, r] : games) {
    out += description + "\r\n";
    for (int n = 1; n <= kPlayerSlots; ++n) out += Num(r.Slot(n)) + "\r\n";
  }
  return out;
}

// The second description has leading spaces, a comma and quotes, which a reader that trims or
// splits its lines would damage.
const std::vector<Saved> kThreeGames = {
    {"first game", Sample(1)},
    {"  second, \"quoted\"", Sample(2)},
    {"third", Sample(3)},
};

// --- What the screen shows ---

struct Text {
  int row;
  int column;
  std::string text;
  int colour;
};

// The colour is checked in one cell only, that of the first character that is not a space. Entries
// whose letter differs in colour from the rest need a second check by the caller.
void ExpectTexts(const Harness& h, const std::vector<Text>& texts) {
  for (const Text& t : texts) {
    EXPECT_EQ(h.Row(t.row, t.column, static_cast<int>(t.text.size())), t.text)
        << "row " << t.row << ", column " << t.column;
    const int first = t.column + static_cast<int>(t.text.find_first_not_of(' '));
    EXPECT_EQ(h.CellColour(t.row, first), t.colour) << "row " << t.row << ", column " << first;
  }
}

// How many pixels of the rectangle have the colour.
int CountColour(const Harness& h, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += h.platform.video.GetPixel(x, y) == colour;
  }
  return n;
}

void ExpectPixels(const Harness& h, const std::vector<std::pair<int, int>>& points, int colour) {
  for (const auto& [x, y] : points) {
    EXPECT_EQ(h.platform.video.GetPixel(x, y), colour) << x << "," << y;
  }
}

// The heading alone tells the title from the other menus, and the Quit entry also shows that the
// screen is whole: the utility menu wipes that row.
bool ShowsTitleScreen(const Harness& h) {
  return h.Row(17, 31, 18) == "Select Game Option" && h.Row(23, 29, 6) == "- Quit";
}

// The heading is the same for both players, so the number after PLAYER is what tells their menus
// apart.
bool ShowsGameTypeMenuOf(const Harness& h, int player) {
  return h.Row(19, 27, 27) == "     Select Game Type      " &&
         h.Row(17, 27, 17) == "        PLAYER  " + std::to_string(player);
}

// --- Title screen ---

TEST(TitleScreen, ShowsEveryTextAtItsPlace) {
  Harness h;
  // StartUp is not run here, so the name shown on row 12 has to be set by hand.
  h.g.s.publisherName = "Brevantis";
  RunUntilWaiting(h, {});
  ExpectTexts(h, {
                     {6, 35, "  KELMO   ", 14},
                     {12, 27, "by Brevantis ", 14},
                     {14, 34, "Version  3.0", 14},
                     {17, 31, "Select Game Option", 14},
                     {19, 27, "A - 1 Player                ", 12},
                     {20, 27, "B - 2 Player                ", 12},
                     {21, 27, "C - Practice Mode           ", 12},
                     {22, 27, "D - Utilities               ", 12},
                     {23, 27, "E - Quit                    ", 12},
                 });
  // Column 29 holds the dash after the entry's letter: the letter is in colour 12 and the rest of
  // the entry in 14.
  for (int row = 19; row <= 23; ++row) EXPECT_EQ(h.CellColour(row, 29), 14) << row;
  // The notice line: yellow, from column 19, inside the frame.
  EXPECT_EQ(h.Row(29, 18, 1), " ");
  EXPECT_NE(h.Row(29, 19, 1), " ");
  EXPECT_EQ(h.CellColour(29, 19), 14);
  EXPECT_EQ(h.Row(29, 19, 61).find('?'), std::string::npos);
  // The frame round the screen and the menu box with its separator.
  ExpectPixels(h,
               {{1, 1},
                {639, 1},
                {1, 479},
                {639, 479},
                {320, 1},
                {320, 479},
                {1, 240},
                {639, 240},
                {195, 250},
                {440, 374},
                {195, 300},
                {440, 300},
                {300, 250},
                {300, 374},
                {300, 275}},
               12);
  // Points just beside the lines must be black: the box ends at y 374 and its left side is at x
  // 195, so 376 and 193 lie outside.
  ExpectPixels(h, {{0, 0}, {300, 376}, {193, 300}, {442, 300}}, 0);
  EXPECT_EQ(h.platform.video.TextColour(), 14);
}

TEST(TitleScreen, ResetsWhatTheLastGameLeftAndKeepsLevelAndDifficulty) {
  Harness h;
  GameState& s = h.g.s;
  s.soundOn = 0;
  s.gameMode = kPracticeMode;
  s.players[1] = Sample(1);
  s.players[2] = Sample(2);
  s.lastTopTenScore = {0, 700, 800};
  s.heartMarks = "\3\3\3";
  RunUntilWaiting(h, {});
  EXPECT_EQ(s.soundOn, 1);
  EXPECT_EQ(s.gameMode, 0);
  for (int p = 1; p <= 2; ++p) {
    for (int n = 1; n <= kPlayerSlots; ++n) {
      const double kept = Sample(p).Slot(n);
      // Slots 2 to 16 are zeroed and the others keep their sample value: slot 2 of player 1 goes
      // from 102 to 0, while slot 17, if not one of the named fields, stays 117.
      EXPECT_EQ(s.players[p].Slot(n), n >= 2 && n <= 16 ? 0 : kept)
          << "player " << p << " slot " << n;
    }
  }
  EXPECT_EQ(s.lastTopTenScore[1], 0);
  EXPECT_EQ(s.lastTopTenScore[2], 0);
  EXPECT_EQ(s.heartMarks, "");
}

TEST(TitleScreen, EveryShowingResetsAgain) {
  // A new game for player 1, cancelled at player 2's menu: the title's resets discard it.
  Harness h;
  // Two players, then a new game for player 1 at difficulty 4, confirmed, then Cancel in player
  // 2's menu.
  RunUntilWaiting(h, {"b", "a", "4", "y", "c"});
  EXPECT_TRUE(ShowsTitleScreen(h));
  // The new game had given ten lives; back at the title they are gone again.
  EXPECT_EQ(h.g.s.players[1].lives, 0);
  EXPECT_EQ(h.g.s.players[1].level, 1);       // kept
  EXPECT_EQ(h.g.s.players[1].difficulty, 4);  // kept
}

// --- Main menu ---

TEST(MainMenu, PracticeReturnsAtOnceWithOneLifeOnLevelOne) {
  for (const std::string key : {"c", "C"}) {
    Harness h;
    h.g.s.players[1] = Sample(1);
    h.g.s.players[2] = Sample(2);
    h.backend.Type(key);
    ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned) << key;
    const GameState& s = h.g.s;
    EXPECT_EQ(s.playerCount, 1);
    EXPECT_EQ(s.gameMode, kPracticeMode);
    EXPECT_EQ(s.players[1].level, 1);
    EXPECT_EQ(s.players[1].lives, 1);
    EXPECT_EQ(s.players[1].score, 0);
    // Practice asks for no difficulty, so the one left from the earlier game must still be there,
    // together with its factor.
    EXPECT_EQ(s.players[1].difficulty, Sample(1).difficulty);  // no difficulty screen
    EXPECT_EQ(s.players[1].scoreFactor, Sample(1).scoreFactor);
    EXPECT_EQ(s.players[2].lives, 0);
    EXPECT_TRUE(ScreenIsBlack(h));
  }
}

TEST(MainMenu, OneAndTwoPlayerLeadToPlayerOnesGameTypeMenu) {
  const std::pair<std::string, int> choices[] = {{"a", 1}, {"A", 1}, {"b", 2}, {"B", 2}};
  for (const auto& [key, players] : choices) {
    Harness h;
    RunUntilWaiting(h, {key});
    EXPECT_EQ(h.g.s.playerCount, players) << key;
    EXPECT_TRUE(ShowsGameTypeMenuOf(h, 1)) << key;
  }
}

TEST(MainMenu, QuitEndsTheProgram) {
  for (const std::string key : {"e", "E"}) {
    Harness h;
    h.backend.Type(key);
    EXPECT_EQ(h.Run(RunTitleMenus), Ended::kProgramExit) << key;
    EXPECT_EQ(h.exitStatus, 0);
  }
}

TEST(MainMenu, AnUnknownKeyDiscardsWhatElseIsQueued) {
  Harness h;
  h.backend.waitBound = 1;
  // Both keys arrive at the same moment. If "e" outlived the unknown "z", the run would end as a
  // program exit instead of a waiting script.
  h.backend.TypeAt(0.5, "z");
  h.backend.TypeAt(0.5, "e");  // arrives with "z" and is thrown away with the queue
  EXPECT_EQ(h.Run(RunTitleMenus), Ended::kScriptEnded);
  EXPECT_TRUE(ShowsTitleScreen(h));
  EXPECT_EQ(h.platform.keyboard.Queued(), 0u);
}

TEST(MainMenu, KeysTypedBeforeTheTitleAreNotTakenAsAChoice) {
  Harness h;
  h.backend.waitBound = 1;
  // Pressed on the keyboard itself before the menus start, not scripted for later. The title has
  // to empty the queue before its first read, or this key would quit.
  h.platform.keyboard.Press("e");
  EXPECT_EQ(h.Run(RunTitleMenus), Ended::kScriptEnded);
  EXPECT_TRUE(ShowsTitleScreen(h));
}

// --- Keys that no entry names, in every menu ---

TEST(Menus, UnknownKeysChangeNothingOnTheScreen) {
  // "F" is one letter past the last main-menu entry. Up and Down are left out because the browser
  // acts on them; the case of an empty browser adds them to its path.
  const std::vector<std::string> unknown = {"z",          "F",           "1",         " ",
                                            keys::kEnter, keys::kEscape, keys::kLeft, keys::kRight};
  struct Menu {
    const char* name;
    std::vector<std::string> keys;
    bool withGames;
  };
  const Menu menus[] = {
      {"main menu", {}, false},
      {"utility menu", {"d"}, false},
      {"game-type menu", {"a"}, false},
      {"player 2's game-type menu", {"b", "a", "5", "y"}, false},
      {"browser", {"a", "b"}, true},
      {"browser without games", {"a", "b"}, false},
      {"browser without games: up and down", {"a", "b", keys::kUp, keys::kDown}, false},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.name);
    // Two runs follow the same path and only the second gets the unknown keys as well, so any
    // difference in pixels, state or file comes from those keys.
    Harness before;
    Harness after;
    for (Harness* h : {&before, &after}) {
      h->WriteFile("tolva.fil", m.withGames ? SavedGamesFile(kThreeGames) : "0\r\n");
    }
    RunUntilWaiting(before, m.keys);
    std::vector<std::string> keys = m.keys;
    keys.insert(keys.end(), unknown.begin(), unknown.end());
    RunUntilWaiting(after, keys);
    EXPECT_TRUE(before.Pixels() == after.Pixels());
    EXPECT_EQ(after.g.s.playerCount, before.g.s.playerCount);
    EXPECT_EQ(after.g.s.currentPlayer, before.g.s.currentPlayer);
    EXPECT_EQ(after.FileText("tolva.fil"), before.FileText("tolva.fil"));
  }
}

// --- Utility menu ---

TEST(UtilityMenu, IsDrawnOverTheTitleScreen) {
  Harness h;
  RunUntilWaiting(h, {"D"});
  ExpectTexts(h, {
                     {17, 29, "Select Utility Option", 14},
                     {19, 27, "A - Clear Top Ten Scoreboard", 12},
                     {20, 27, "B - View Top Ten Scoreboard ", 12},
                     {21, 27, "C - Read Game Instructions  ", 12},
                 });
  for (int row = 19; row <= 21; ++row) EXPECT_EQ(h.CellColour(row, 29), 14) << row;
  EXPECT_EQ(h.Row(22, 27, 28), std::string(28, ' '));
  // Row 23 lies at y 352 to 367; the utility menu has no entry there, so none of the title's
  // yellow may remain.
  EXPECT_EQ(CountColour(h, 0, 352, 639, 367, 14), 0) << "the Quit entry is wiped";
  EXPECT_EQ(h.Row(6, 35, 10), "  KELMO   ");  // the rest of the title stays
  // The box is shorter than the title's: its bottom line has moved up from y 374 to 358. The
  // points checked next lie on the old bottom and sides, which must have been erased.
  ExpectPixels(h, {{300, 358}, {195, 355}, {440, 355}, {300, 275}}, 12);
  ExpectPixels(h, {{300, 374}, {195, 365}, {440, 365}}, 0);
}

TEST(UtilityMenu, EveryEntryLeadsBackToTheTitleScreen) {
  const std::vector<std::string> paths[] = {
      {"d", "a", "n"},  // clear the top ten, declined
      {"D", "A", "y"},  // and confirmed
      {"d", "b", " "},  // view the top ten, then its continue prompt
      {"D", "B", "x"},
      {"d", "c", " ", " ", " ", " ", " "},  // five pages of instructions
      {"D", "C", "1", "2", "3", "4", "5"},
  };
  for (const auto& keys : paths) {
    SCOPED_TRACE(keys[0] + keys[1]);
    Harness h;
    h.g.s.soundOn = 0;
    RunUntilWaiting(h, keys);
    // Each page of instructions takes one key, so a sixth page would still be showing here after
    // the five keys of those paths.
    EXPECT_TRUE(ShowsTitleScreen(h));
    // The utility menu blanks this row, so its return shows that the title was drawn again in
    // full.
    EXPECT_EQ(h.Row(22, 29, 11), "- Utilities");
    EXPECT_TRUE(h.backend.ScriptDone());
  }
}

TEST(UtilityMenu, ConfirmedClearingWritesAnEmptyTopTen) {
  Harness h;
  RunUntilWaiting(h, {"d", "a", "y"});
  EXPECT_TRUE(h.FileExists("tolvatt.dat"));
  Harness declined;
  // Declining must not even create the file, which did not exist before in this fresh directory.
  RunUntilWaiting(declined, {"d", "a", "n"});
  EXPECT_FALSE(declined.FileExists("tolvatt.dat"));
}

TEST(UtilityMenu, InstructionsShowTheirFirstPage) {
  Harness h;
  RunUntilWaiting(h, {"d", "c"});
  EXPECT_EQ(h.Row(2, 31, 18), "KELMO INSTRUCTIONS");
  EXPECT_EQ(h.Row(5, 3, 7), "OBJECT:");
}

// --- Game-type menus ---

TEST(GameTypeMenu, ShowsThePlayerAndTheThreeEntries) {
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    Harness h;
    // Player 2's menu can be reached only after player 1 has chosen, so the path first gives
    // player 1 a new game at difficulty 5.
    RunUntilWaiting(h, player == 1 ? std::vector<std::string>{"b"}
                                   : std::vector<std::string>{"b", "a", "5", "y"});
    ExpectTexts(h, {
                       {17, 27, "        PLAYER  " + std::to_string(player) + "      ", 14},
                       {19, 27, "     Select Game Type      ", 14},
                       {20, 27, std::string(27, ' '), 0},
                       {21, 27, "A - New Game              ", 12},
                       {22, 27, "B - Continue Saved Game   ", 12},
                       {24, 27, "C - Cancel, Return to Menu", 12},
                   });
    for (const int row : {21, 22, 24}) EXPECT_EQ(h.CellColour(row, 29), 14) << row;
    EXPECT_EQ(h.Row(23, 27, 27), std::string(27, ' '));
    ExpectPixels(h, {{195, 250}, {440, 390}, {300, 390}, {300, 275}, {195, 385}}, 12);
    if (player == 1) {
      EXPECT_EQ(h.Row(6, 30, 20), std::string(20, ' ')) << "title cleared";
    }
    // Player 2's menu is drawn over player 1's difficulty screen: none of it is left.
    EXPECT_EQ(CountColour(h, 0, 384, 639, 399, 14), 0);
    // The box now reaches down to y 390, so y 358 is inside it and must hold no line left from a
    // shorter box.
    ExpectPixels(h, {{300, 358}}, 0);
  }
}

TEST(GameTypeMenu, CancelGoesBackToTheTitleScreen) {
  // The last path cancels at player 2's menu, which leads to the title and not one step back to
  // player 1.
  const std::vector<std::string> paths[] = {{"a", "c"}, {"A", "C"}, {"b", "a", "5", "y", "c"}};
  for (const auto& keys : paths) {
    Harness h;
    RunUntilWaiting(h, keys);
    EXPECT_TRUE(ShowsTitleScreen(h)) << keys.size();
  }
}

TEST(GameTypeMenu, NewGameResetsThePlayerAndAsksForTheDifficulty) {
  Harness h;
  h.g.s.players[1] = Sample(1);
  TypeKeys(h, {"a", "A", "6", "y"});
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned);
  // Whole records are compared, so whatever is not set here must be back at its default, whatever
  // Sample(1) had put there.
  PlayerRecord expected;
  expected.level = 1;
  expected.lives = 10;
  expected.difficulty = 6;
  // The values follow from difficulty 6: 6 - 0.5 is 5.5, 13 - 6 is 7 and 75 - 5 * 6 is 45.
  expected.scoreFactor = 5.5;
  expected.streakTime = 7;
  expected.timeCap = 45;
  EXPECT_EQ(h.g.s.players[1], expected);
  EXPECT_EQ(h.g.s.playerCount, 1);
  EXPECT_EQ(h.g.s.gameMode, 0);
  EXPECT_EQ(h.g.s.players[2].lives, 0);
  EXPECT_TRUE(ScreenIsBlack(h));
}

TEST(GameTypeMenu, EachPlayerContinuesASavedGameOrStartsANewOne) {
  // Player 1 continues game 1, player 2 starts a new game.
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  // Two players; player 1 continues and plays the first game listed; player 2 takes a new game at
  // difficulty 2 and confirms it.
  TypeKeys(h, {"b", "b", "p", "a", "2", "y"});
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned);
  EXPECT_EQ(h.g.s.players[1], Sample(1));
  EXPECT_EQ(h.g.s.players[2].difficulty, 2);
  EXPECT_EQ(h.g.s.players[2].lives, 10);
  EXPECT_EQ(h.g.s.playerCount, 2);

  // And the other way round, player 2 taking game 3.
  Harness other;
  other.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  // Player 2's browser also starts on the first game, so two Downs reach the third.
  TypeKeys(other, {"b", "a", "9", "y", "B", keys::kDown, keys::kDown, "P"});
  ASSERT_EQ(other.Run(RunTitleMenus), Ended::kReturned);
  EXPECT_EQ(other.g.s.players[1].difficulty, 9);
  EXPECT_EQ(other.g.s.players[2], Sample(3));
  // Loading also sets the player's last top-ten score to the saved score, which the title had
  // reset to 0.
  EXPECT_EQ(other.g.s.lastTopTenScore[2], Sample(3).score);
  EXPECT_TRUE(ScreenIsBlack(other));
}

// --- Saved-games browser ---

std::vector<Text> BrowserTexts() {
  return {
      {6, 35, "SAVED GAMES", 14},
      {21, 21, "Use the UP/DOWN arrow keys to highlight", 14},
      {22, 21, "the game you wish to play, then press one", 14},
      {23, 21, "of the following:", 14},
      {25, 29, "Play Highlighted Game", 12},
      {26, 29, "Delete Game from the List", 12},
      {27, 29, "Return to the Game Menu", 12},
  };
}

TEST(Browser, ListsTheSavedGamesWithTheFirstHighlighted) {
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  RunUntilWaiting(h, {"a", "b"});
  ExpectTexts(h, BrowserTexts());
  // Column 30 is the second letter of each entry: just the first letter, the key to press, has
  // colour 12.
  for (const int row : {25, 26, 27}) EXPECT_EQ(h.CellColour(row, 30), 14) << row;
  ExpectTexts(h, {
                     {8, 21, "first game", 12},
                     {9, 21, "  second, \"quoted\"", 14},
                     {10, 21, "third", 14},
                 });
  EXPECT_EQ(h.Row(11, 21, 40), std::string(40, ' '));
  ExpectPixels(h, {{144, 79}, {496, 280}, {300, 96}, {144, 312}, {496, 436}, {300, 436}}, 14);
  EXPECT_EQ(h.Row(17, 27, 22), std::string(22, ' ')) << "the game-type menu is cleared";
}

TEST(Browser, ADescriptionLongerThanATypedOneIsShownCutToForty) {
  const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile({{sixty, Sample(1)}, {"short", Sample(2)}}));
  // Listed highlighted, then printed again when the highlight moves away and back.
  RunUntilWaiting(h, {"a", "b", keys::kDown, keys::kUp});
  // Forty characters end at "D"; the two cells after them must stay blank, which shows that
  // nothing more was printed.
  EXPECT_EQ(h.Row(8, 21, 42), sixty.substr(0, 40) + "  ");
  EXPECT_EQ(h.Row(9, 21, 6), "short ");
}

TEST(Browser, TheHighlightMovesBetweenTheFirstAndTheLastGame) {
  struct Move {
    std::vector<std::string> keys;
    int highlightedRow;
  };
  const Move moves[] = {
      {{keys::kDown}, 9},
      {{keys::kDown, keys::kDown}, 10},
      {{keys::kDown, keys::kDown, keys::kDown}, 10},
      {{keys::kDown, keys::kDown, keys::kUp}, 9},
      {{keys::kUp}, 8},
      {{keys::kDown, keys::kUp, keys::kUp}, 8},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.keys.size());
    Harness h;
    h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
    std::vector<std::string> keys = {"a", "b"};
    keys.insert(keys.end(), m.keys.begin(), m.keys.end());
    RunUntilWaiting(h, keys);
    for (int row = 8; row <= 10; ++row) {
      // The second description starts with two spaces, so column 23 is the first cell of its row
      // with ink. In the other two rows it falls on the third letter.
      EXPECT_EQ(h.CellColour(row, 23), row == m.highlightedRow ? 12 : 14) << row;
    }
    EXPECT_EQ(h.Row(9, 21, 18), "  second, \"quoted\"");
  }
}

TEST(Browser, UpOnTheFirstAndDownOnTheLastChangeNothing) {
  Harness first, firstAndUp, last, lastAndDown;
  for (Harness* h : {&first, &firstAndUp, &last, &lastAndDown}) {
    h->WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  }
  RunUntilWaiting(first, {"a", "b"});
  RunUntilWaiting(firstAndUp, {"a", "b", keys::kUp});
  RunUntilWaiting(last, {"a", "b", keys::kDown, keys::kDown});
  RunUntilWaiting(lastAndDown, {"a", "b", keys::kDown, keys::kDown, keys::kDown});
  // Comparing whole images catches more than the highlight's colour, such as a row drawn one too
  // far up or down.
  EXPECT_TRUE(first.Pixels() == firstAndUp.Pixels());
  EXPECT_TRUE(last.Pixels() == lastAndDown.Pixels());
}

TEST(Browser, PlayLoadsTheHighlightedGameWithoutAskingTheDifficulty) {
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  TypeKeys(h, {"a", "b", keys::kDown, "p"});
  // These keys must stay unread: the menus return as soon as the game is loaded and do not read
  // ahead.
  h.backend.Type("left over");
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned);
  EXPECT_EQ(h.g.s.players[1], Sample(2));
  EXPECT_EQ(h.g.s.lastTopTenScore[1], Sample(2).score);
  EXPECT_EQ(h.g.s.playerCount, 1);
  EXPECT_EQ(h.g.s.gameMode, 0);
  EXPECT_FALSE(h.backend.ScriptDone());
  EXPECT_TRUE(ScreenIsBlack(h));
}

// A load that fails (the file cannot be read, or changed after it was listed) keeps the
// player's record and the browser, which lists the file as it now is.
TEST(Browser, AFailedLoadStaysInTheBrowserWithTheRecordUnchanged) {
  struct Case {
    const char* what;
    std::optional<std::string> fileAtLoad;  // nothing: the read fails
    std::vector<Saved> listedAfter;
  };
  const Case cases[] = {
      {"read fails", std::nullopt, kThreeGames},
      {"file changed",
       SavedGamesFile({{"other", Sample(5)}, kThreeGames[2]}),
       {{"other", Sample(5)}, kThreeGames[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs twice, once stopping to look at the browser after the failure and once going
    // on to play another game from it.
    for (const bool playAgain : {false, true}) {
      Harness h;
      h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
      // At the first file operation after P was pressed.
      bool armed = true;
      PlayerRecord atLoad;
      // Returning true makes the file operation fail and false lets it go ahead. In the second
      // case the file is swapped just before the operation, so the read goes through but finds
      // other games than those listed.
      h.platform.files.failWhen = [&](FileOp, std::string_view) {
        if (!armed || h.g.s.lastKey != "p") return false;
        // Disarmed at the first hit, so that the reading of the list after the failure is not
        // disturbed as well.
        armed = false;
        // The title has already reset part of the record by now, so the state to be kept is the
        // one at this moment, not the one before the run.
        atLoad = h.g.s.players[1];
        if (!c.fileAtLoad) return true;
        h.WriteFile("tolva.fil", *c.fileAtLoad);
        return false;
      };
      bool failureShown = false;
      // The message is gone once the browser has been redrawn, so it is looked for during the run
      // and remembered when seen.
      h.backend.watch = [&](double, const Platform&) {
        failureShown = failureShown || h.Row(30, 1, 24) == "Could not load the game.";
      };
      if (!playAgain) {
        RunUntilWaiting(h, {"a", "b", "p"});
        EXPECT_FALSE(armed);
        EXPECT_TRUE(failureShown);
        EXPECT_EQ(h.g.s.players[1], atLoad);
        ExpectTexts(h, BrowserTexts());
        const int listed = static_cast<int>(c.listedAfter.size());
        for (int k = 1; k <= listed; ++k) {
          ExpectTexts(h, {{7 + k, 21, c.listedAfter[k - 1].first, k == 1 ? 12 : 14}});
        }
        // The row below the last game must be blank. With the changed file that is row 10, where
        // the third game stood before.
        EXPECT_EQ(h.Row(8 + listed, 21, 40), std::string(40, ' '));
      } else {
        // The browser goes on: the second game of the file as it now is can be played.
        TypeKeys(h, {"a", "b", "p", keys::kDown, "p"});
        ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned);
        EXPECT_EQ(h.g.s.players[1], c.listedAfter[1].second);
      }
    }
  }
}

TEST(Browser, TheDeleteQuestionTakesTheColourOfTheHighlight) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"a", "b", "d"}, 14},
      {{"a", "b", keys::kDown, "D"}, 12},
  };
  // Straight after listing the question appears in 14, and after a move of the highlight in 12.
  // The second case also uses the capital letter.
  for (const auto& [keys, colour] : cases) {
    Harness h;
    h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
    RunUntilWaiting(h, keys);
    ExpectTexts(h, {{29, 15, "Are you sure you want to delete this game?  (Y or N)", colour}});
  }
}

TEST(Browser, ConfirmedDeletionRewritesTheFileAndRedrawsTheList) {
  for (const std::string yes : {"y", "Y"}) {
    Harness h;
    h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
    RunUntilWaiting(h, {"a", "b", keys::kDown, "d", yes});
    EXPECT_EQ(h.FileText("tolva.fil"), SavedGamesFile({kThreeGames[0], kThreeGames[2]}));
    ExpectTexts(h, BrowserTexts());
    ExpectTexts(h, {{8, 21, "first game", 12}, {9, 21, "third", 14}});
    // The list is one game shorter, so the row where the third game stood has to be erased.
    EXPECT_EQ(h.Row(10, 21, 40), std::string(40, ' '));
    EXPECT_EQ(h.Row(29, 1, 80), std::string(80, ' '));
  }
}

TEST(Browser, AfterADeletionTheFirstGameIsHighlightedAgain) {
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  // The third game is deleted and P is pressed at once: the highlight must have gone back to the
  // first game, not stayed on a row that is now empty.
  TypeKeys(h, {"a", "b", keys::kDown, keys::kDown, "d", "y", "p"});
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kReturned);
  EXPECT_EQ(h.g.s.players[1], Sample(1));
}

TEST(Browser, DeletingTheOnlyGameLeavesNoneListed) {
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile({kThreeGames[1]}));
  RunUntilWaiting(h, {"a", "b", "d", "y"});
  // A rewritten count has spaces round it, unlike the "0\r\n" of a newly created file.
  EXPECT_EQ(h.FileText("tolva.fil"), " 0 \r\n");
  ExpectTexts(h, {{8, 21, "There are no saved games", 12}});
}

TEST(Browser, ADeclinedDeletionKeepsTheFileAndHighlightsTheFirstGame) {
  Harness h;
  h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
  // The highlight is on the third game when the question is declined, and starts again from the
  // first.
  RunUntilWaiting(h, {"a", "b", keys::kDown, keys::kDown, "d", "n"});
  EXPECT_EQ(h.FileText("tolva.fil"), SavedGamesFile(kThreeGames));
  EXPECT_EQ(h.Row(29, 1, 80), std::string(80, ' '));
  ExpectTexts(h, BrowserTexts());
  ExpectTexts(h, {
                     {8, 21, "first game", 12},
                     {9, 21, "  second, \"quoted\"", 14},
                     {10, 21, "third", 14},
                 });
}

TEST(Browser, ReturnShowsPlayerOnesMenuAgain) {
  for (const std::string r : {"r", "R"}) {
    Harness h;
    h.WriteFile("tolva.fil", SavedGamesFile(kThreeGames));
    // The browser was opened by player 2, yet Return goes to player 1's menu, so the current
    // player must change back too.
    RunUntilWaiting(h, {"b", "a", "5", "y", "b", r});
    EXPECT_TRUE(ShowsGameTypeMenuOf(h, 1)) << r;
    EXPECT_EQ(h.g.s.currentPlayer, 1);
    EXPECT_EQ(h.Row(8, 21, 10), std::string(10, ' ')) << "the screen was cleared";
  }
}

TEST(Browser, WithNoSavedGamesSaysSo) {
  Harness h;
  h.WriteFile("tolva.fil", "0\r\n");
  RunUntilWaiting(h, {"a", "b"});
  ExpectTexts(h, BrowserTexts());
  ExpectTexts(h, {{8, 21, "There are no saved games", 12}});
  EXPECT_EQ(h.platform.video.TextColour(), 14);
}

TEST(Browser, AMissingFileListsNoGames) {
  Harness h;
  RunUntilWaiting(h, {"a", "b"});
  ExpectTexts(h, {{8, 21, "There are no saved games", 12}});
  // Reading the list creates the missing file, with a count of zero and no spaces.
  EXPECT_EQ(h.FileText("tolva.fil"), "0\r\n");
}

TEST(Browser, WithNoSavedGamesPlayReturnAndDeleteLeadToPlayerOnesMenu) {
  const std::vector<std::string> paths[] = {{"p"}, {"P"}, {"r"}, {"R"}, {"d", "y"}, {"D", "Y"}};
  for (const auto& path : paths) {
    SCOPED_TRACE(path[0]);
    Harness h;
    h.WriteFile("tolva.fil", "0\r\n");
    std::vector<std::string> keys = {"b", "a", "5", "y", "b"};  // player 2's browser
    keys.insert(keys.end(), path.begin(), path.end());
    RunUntilWaiting(h, keys);
    EXPECT_TRUE(ShowsGameTypeMenuOf(h, 1));
    EXPECT_EQ(h.g.s.currentPlayer, 1);
    // The bytes must be the same even after a confirmed deletion; a rewrite of the empty list
    // would show as " 0 \r\n".
    EXPECT_EQ(h.FileText("tolva.fil"), "0\r\n");
  }
}

TEST(Browser, WithNoSavedGamesADeclinedDeletionShowsTheBrowserAgain) {
  Harness h;
  h.WriteFile("tolva.fil", "0\r\n");
  // Here "x" counts as a no, so a deletion does not need an explicit "n" to be declined.
  RunUntilWaiting(h, {"a", "b", "d", "x"});
  ExpectTexts(h, BrowserTexts());
  ExpectTexts(h, {{8, 21, "There are no saved games", 12}});
  EXPECT_EQ(h.Row(29, 1, 80), std::string(80, ' '));
}

// When the browser's message appeared, when the wait after it ended and when player 1's
// game-type menu came back, with a key typed at `keyAt`.
struct NoGamesTimes {
  std::optional<double> shown;
  std::optional<double> waitEnded;
  std::optional<double> menuBack;
};

NoGamesTimes WatchNoGames(std::optional<double> keyAt) {
  Harness w;
  // Longer than the four-second pause, so the script does not run out before the end of the wait
  // has been seen.
  w.backend.waitBound = 6;
  // No saved-games file: it is created on reading, with no games.
  w.backend.Type("a");
  w.backend.Type("b");
  if (keyAt) w.backend.TypeAt(*keyAt, "r");
  NoGamesTimes t;
  // The highest possible number, so that the first picture is not taken for one already looked at.
  std::uint64_t version = ~0ull;
  w.backend.watch = [&](double model, const Platform& p) {
    if (!t.shown) {
      // Reading text off the screen is skipped while the picture is unchanged, since the watch is
      // called many times during the run.
      if (p.video.Version() == version) return;
      version = p.video.Version();
      if (w.Row(8, 21, 24) == "There are no saved games") t.shown = model;
      return;
    }
    // The message is printed in colour 12 and the text colour goes back to 14 once the wait is
    // over, so this change marks its end even when nothing new is drawn.
    if (!t.waitEnded && p.video.TextColour() == 14) t.waitEnded = model;
    if (!t.menuBack && w.Row(19, 32, 16) == "Select Game Type") t.menuBack = model;
  };
  EXPECT_EQ(w.Run(RunTitleMenus), Ended::kScriptEnded);
  return t;
}

TEST(Browser, WithNoSavedGamesWaitsFourSeconds) {
  const NoGamesTimes t = WatchNoGames(std::nullopt);
  ASSERT_TRUE(t.shown && t.waitEnded);
  EXPECT_NEAR(*t.waitEnded - *t.shown, 4.0, 0.01);
  // Without a key the browser stays open after the pause; it does not go back to the menu by
  // itself.
  EXPECT_FALSE(t.menuBack);
}

TEST(Browser, AKeyDuringTheFourSecondsEndsTheWaitAndIsActedOn) {
  const NoGamesTimes t = WatchNoGames(1.5);
  ASSERT_TRUE(t.shown && t.waitEnded && t.menuBack);
  // Makes sure that the key came during the pause, without which the times below would prove
  // nothing.
  EXPECT_LT(*t.shown, 1.5);
  EXPECT_NEAR(*t.waitEnded, 1.5, 0.01);
  // The menu is back at 1.5 seconds, the time of the key: "r" both cuts the wait short and is
  // carried out, so it need not be pressed twice.
  EXPECT_NEAR(*t.menuBack, 1.5, 0.01);
}

}  // namespace
}  // namespace kelmo
