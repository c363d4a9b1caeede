// Whole games from the title screen, with a scripted player answering what the screen asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/music.h"
#include "shell/main_loop.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo {
namespace {

using test::BonusBoxShown;
using test::Both;
using test::Ended;
using test::Harness;
using test::InBonusStage;
using test::InPassageway;
using test::InPlay;
using test::InStage;
using test::Place;
using test::SavedPlayer;
using test::Screen;
using test::ScriptedPlayer;
using test::Shows;
using test::Sight;

Ended PlayFromTitle(Harness& h, const std::vector<std::string>& titleKeys) {
  for (const std::string& k : titleKeys) h.backend.Type(k);
  return h.Run([](Game& g) {
    ASSERT_TRUE(StartUp(g));
    RunMainLoop(g, GameTurnOperations());
  });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

const auto kTitle = Shows(17, 31, "Select Game Option");
const auto kPressAnyKeyWon = Shows(29, 24, "Press any key...");
const auto kPressAnyKeyLost = Shows(29, 25, "Press any key...");
const auto kPlayAgain = Shows(28, 23, "Do you want to play again? (y or n)");
const auto kNamePrompt = Shows(25, 31, "Enter your name: ");

// A continued game offers the top ten only points above those it was saved with: with his
// one life the player wins his level, concedes the next, gives his name, and is asked whether
// to play again.
TEST(OnePlayerGame, WonThenLostToGameOverTheTopTenAndThePlayAgainQuestion) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "play again" : "end");
    Harness h;
    h.WriteFile("tolva.fil",
                test::SavedGamesText({{"one life left", SavedPlayer(2, 1, 1, 5000, 1)}}));
    h.WriteFile(kTopTenFile, test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}));
    ScriptedPlayer player(h);
    player.steerWhile = [&h] { return h.g.s.Player().level == 2; };
    player.Always("concede", InPlay, "c")
        .When("next level", kPressAnyKeyWon, {" "})
        .When("name", kNamePrompt, {"A", "d", "a", keys::kEnter})
        .When("play again", kPlayAgain, {"Y", "N", "x", again ? "y" : "n"})
        .When("title", kTitle, {"e"});
    ASSERT_EQ(PlayFromTitle(h, {"a", "b", "p"}), Ended::kProgramExit);
    EXPECT_EQ(h.exitStatus, 0);
    const std::vector<std::string> expected = {"steer", "next level", "concede", "name",
                                               "play again"};
    std::vector<std::string> log = player.log;
    if (again) {
      ASSERT_EQ(log.back(), "title");
      log.pop_back();
    }
    EXPECT_EQ(log, expected);

    const PlayerRecord& p = h.g.s.players[1];
    EXPECT_EQ(p.level, 3);  // the game over keeps the level it was lost at
    // The top ten's place 2: the name typed, the points and the level of the game over.
    const std::vector<std::string> lines = Lines(h.FileText(kTopTenFile));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[3], "Ada");
    const int score = std::stoi(lines[4]);
    EXPECT_GT(score, 5000);
    // Rewritten whole: the erased places come back as empty names.
    std::vector<Place> after = {{"Max", 90000, 40}, {"Ada", score, 3}, {"Bea", 3000, 5}};
    after.resize(10, Place{"", 0, 0});
    EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText(after));
    if (again) {
      EXPECT_TRUE(kTitle(h.platform.video));
      EXPECT_EQ(h.g.s.gameMode, 0);
      continue;
    }
    EXPECT_EQ(p.score, score);
    EXPECT_EQ(p.wins, 2);
    EXPECT_EQ(p.losses, 1);
    EXPECT_EQ(p.lives, 0);
    // The program ends on the question's screen: a four-digit score starts at column 31.
    EXPECT_EQ(h.Row(2, 36, 9), "PLAYER 1 ");
    EXPECT_EQ(h.Row(4, 35, 10), "GAME  OVER");
    EXPECT_EQ(h.Row(6, 31, 20), "Final Score: " + std::to_string(score) + "   ");
    EXPECT_EQ(h.Row(7, 31, 15), "Final Level: 3 ");
    EXPECT_EQ(h.Row(14, 25, 4), "Ada ");
    EXPECT_EQ(h.Row(28, 23, 35), "Do you want to play again? (y or n)");
  }
}

// Player 1 comes with one life and player 2 with two: after player 1's game over only player 2
// plays, and his game over asks whether to play again.
TEST(TwoPlayerGame, OnlyThePlayerLeftPlaysOnAndTheLastGameOverAsksToPlayAgain) {
  Harness h;
  h.WriteFile("tolva.fil", test::SavedGamesText({{"first", SavedPlayer(4, 3, 1, 700, 3)},
                                                 {"second", SavedPlayer(6, 5, 2, 900, 3)}}));
  h.WriteFile(kTopTenFile, test::TopTenText({}));
  const auto status = Shows(21, 34, "Game  Status");
  ScriptedPlayer player(h);
  player.Always("status 1", Both(status, Shows(15, 35, "Player  1 ")), " ")
      .Always("status 2, player 1 out",
              Both(status, Both(Shows(15, 35, "Player  2 "), Shows(23, 46, " 0 "))), " ")
      .Always("status 2", Both(status, Shows(15, 35, "Player  2 ")), " ")
      .Always("concede", InPlay, "c")
      .Always("next turn", kPressAnyKeyLost, " ")
      .When("play again", kPlayAgain, {"y"})
      .Always("game over 1", Both(Shows(4, 35, "GAME  OVER"), Shows(2, 36, "PLAYER 1 ")), " ")
      .Note("game over 2", Both(Shows(4, 35, "GAME  OVER"), Shows(2, 36, "PLAYER 2 ")))
      .When("title", kTitle, {"e"});
  ASSERT_EQ(PlayFromTitle(h, {"b", "b", "p", "b", keys::kDown, "p"}), Ended::kProgramExit);
  const std::vector<std::string> expected = {"status 1",
                                             "concede",
                                             "game over 1",  // the first cycle
                                             "status 2, player 1 out",
                                             "concede",
                                             "next turn",
                                             "status 2, player 1 out",
                                             "concede",
                                             "game over 2",  // the second: player 2 alone
                                             "play again",
                                             "title"};
  EXPECT_EQ(player.log, expected);
  // Neither game over lowered the level it was lost at; player 2 lost one level before.
  EXPECT_EQ(h.g.s.players[1].level, 4);
  EXPECT_EQ(h.g.s.players[2].level, 5);
  EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText({}));  // no score above the saved ones
}

// A practice game is one level: won or lost, the title screen comes next.
TEST(PracticeGame, ReturnsToTheTitleAfterOneLevelWonOrLost) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Harness h;
    ScriptedPlayer player(h);
    if (win) player.steerWhile = [] { return true; };
    player.Note("won", Shows(27, 27, "YOU WIN!!"))
        .Note("lost", Shows(28, 27, "You lose!!"))
        .Note("next level", Shows(28, 23, "Proceed to level"))
        .Always("concede", InPlay, "c")
        .Always("press any key", Shows(29, 24, "Press any key..."), " ")
        .Always("press any key", kPressAnyKeyLost, " ")
        .When("title", kTitle, {"e"});
    ASSERT_EQ(PlayFromTitle(h, {"c"}), Ended::kProgramExit);
    const std::vector<std::string> expected = {win ? "steer" : "concede", win ? "won" : "lost",
                                               "title"};
    EXPECT_EQ(player.log, expected);
    EXPECT_EQ(h.g.s.players[1].level, 1);
  }
}

// The snake stands at a stop of a level, waiting for a key.
Sight Stopped(const Harness& h) {
  return [&h](const Video& v) {
    const GameState& s = h.g.s;
    return InPlay(v) && v.GetPixel(s.headX + s.stepX, s.headY + s.stepY) != 0;
  };
}

// `sight`, keeping the player's record as it was when the sight last held: the title screen
// the game ends on clears it.
Sight Keeping(const Sight& sight, const Harness& h, PlayerRecord& kept) {
  return [sight, &h, &kept](const Video& v) {
    if (!sight(v)) return false;
    kept = h.g.s.Player();
    return true;
  };
}

// `sight`, keeping the palette as it was when the sight last held.
Sight KeepingPalette(const Sight& sight, Palette& kept) {
  return [sight, &kept](const Video& v) {
    if (!sight(v)) return false;
    kept = v.CurrentPalette();
    return true;
  };
}

// Colours 3 to 14 as at the start (a level sets 1, 2 and 15 itself): a stage's magenta
// numbers leave no trace on the level after.
void ExpectStartingColours(const Palette& palette) {
  for (int c = 3; c <= 14; ++c) EXPECT_EQ(palette[c], kStartingPalette[c]) << c;
}

bool Magenta(const Video& v, int first, int last) {
  for (int c = first; c <= last; ++c) {
    if (!(v.CurrentPalette()[c] == Rgb{63, 0, 63})) return false;
  }
  return true;
}

std::vector<std::string> Tunes(const Harness& h) {
  std::vector<std::string> tunes;
  for (const SoundRequest& r : h.backend.sound.requests) {
    if (r.kind == SoundRequest::Kind::kTune) tunes.push_back(r.music);
  }
  return tunes;
}

// The tune played right before `tune`, which is played once.
std::string TuneBefore(const Harness& h, std::string_view tune) {
  const std::vector<std::string> tunes = Tunes(h);
  EXPECT_EQ(std::count(tunes.begin(), tunes.end(), tune), 1);
  const auto at = std::find(tunes.begin(), tunes.end(), tune);
  return at == tunes.begin() || at == tunes.end() ? "" : *(at - 1);
}

int NumberAt(const Screen& screen, int row, int column, int length) {
  return std::stoi(test::RowOf(screen, row, column, length));
}

struct PassageCase {
  const char* what;
  bool challenge;  // the number aimed at is that of a challenge level
};

class Passageway : public ::testing::TestWithParam<PassageCase> {};

// A won level takes the score past 10,000: the heart tune, and at the next level the heart
// mark and the H hint. H and 2 open the passageway; the number the snake runs into is the
// level of the next turn, which offers its challenge stage first when it has one.
TEST_P(Passageway, AHeartFromTenThousandPointsLeadsToTheLevelHit) {
  const PassageCase& c = GetParam();
  // The numbers are random: the first of these starts whose passageway shows all nine, one
  // of them of the kind wanted. For a start at 13 the next level's numbers come from 8 .. 32.
  std::optional<int> target;
  for (const int start : {13, 11, 15, 12, 14, 16}) {
    SCOPED_TRACE(start);
    Harness h;
    h.WriteFile("tolva.fil", test::SavedGamesText(
                                 {{"near a heart", SavedPlayer(start, start - 1, 3, 9900, 5)}}));
    ScriptedPlayer player(h);
    player.steerWhile = [&h, start] { return h.g.s.Player().level == start; };
    target.reset();
    std::map<int, std::string> numbers;
    PlayerRecord atHeart, atQuit;
    Palette paletteAtQuit{};
    const auto heartTune = [&h](const Video&) {
      const std::vector<std::string> tunes = Tunes(h);
      return std::count(tunes.begin(), tunes.end(), sounds::kHeartTune) == 1;
    };
    player.Note("heart", Both(kPressAnyKeyWon, heartTune))
        .Always("next level", kPressAnyKeyWon, " ")
        .When("heart option", Keeping(Both(Stopped(h), Shows(29, 46, "H")), h, atHeart), {"h"})
        .When("passage", Shows(26, 5, "Select Heart Option:"), {"2"})
        .Note("magenta", [](const Video& v) { return InPassageway(v) && Magenta(v, 3, 11); })
        .Steer("passageway", InPassageway,
               [&](const Video& v) {
                 // The numbers as the first stop shows them, before the tail runs over any;
                 // a number partly printed over by a later one reads as one digit, and one
                 // printed over whole is missing.
                 if (numbers.empty()) numbers = test::NumbersShown(v, 3, 11);
                 for (const auto& [colour, digits] : numbers) {
                   const int n = std::stoi(digits);
                   const bool challenge = n % 10 == 0 && n >= 10 && n <= 80;
                   if (numbers.size() == 9 && digits.size() == 2 && challenge == c.challenge) {
                     target = colour;
                   }
                 }
                 if (!target) return test::Plan{{}, ""};
                 return test::Plan{{test::AtNumber(*target, 3, 11)}, ""};
               })
        .Note("challenge", Shows(10, 32, "CHALLENGE  STAGE"))
        // The stage runs out of time unsteered; its intermission: no save, and go on.
        .When("no save", Shows(27, 18, "Would you like to save your game?"), {"n"})
        .When("go on", Shows(27, 16, "Would you like to continue your game?"), {"y"})
        .When("quit", KeepingPalette(Keeping(Stopped(h), h, atQuit), paletteAtQuit), {"q"})
        .When("title", kTitle, {"e"});
    ASSERT_EQ(PlayFromTitle(h, {"a", "b", "p"}), Ended::kProgramExit);
    if (!target) continue;

    std::vector<std::string> expected = {"steer",   "heart",   "next level", "heart option",
                                         "passage", "magenta", "passageway"};
    if (c.challenge) expected.insert(expected.end(), {"challenge", "no save", "go on"});
    expected.insert(expected.end(), {"quit", "title"});
    EXPECT_EQ(player.log, expected);
    // The win earned the heart: its tune while the won level asks for a key.
    EXPECT_EQ(TuneBefore(h, sounds::kHeartTune), sounds::kWinTune);
    const Screen& heart = player.screens.at("heart option");
    EXPECT_EQ(test::RowOf(heart, 28, 63, 2), "\3 ");
    EXPECT_EQ(test::CellColourOf(heart, 28, 63), 12);
    EXPECT_EQ(test::RowOf(heart, 29, 46, 6), "Heart,");
    EXPECT_EQ(test::CellColourOf(heart, 29, 46), 12);
    EXPECT_EQ(test::CellColourOf(heart, 29, 47), 14);
    EXPECT_EQ(atHeart.level, start + 1);
    EXPECT_GT(atHeart.score, 10000);
    EXPECT_EQ(atHeart.hearts, 1);
    EXPECT_EQ(atHeart.lives, 3);

    const Screen& passage = player.screens.at("passageway");
    EXPECT_EQ(test::RowOf(passage, 26, 1, 17), "Time to beat: 30 ");
    const int chosen = std::stoi(numbers.at(*target));
    EXPECT_GE(chosen, start + 1 - 6);
    EXPECT_LE(chosen, start + 1 + 18);

    // The next turn plays the level hit; the heart is spent for one life more, and nothing
    // else changed.
    EXPECT_EQ(atQuit.level, chosen);
    EXPECT_EQ(atQuit.lives, 4);
    EXPECT_EQ(atQuit.hearts, 0);
    EXPECT_EQ(atQuit.heartsUsed, 1);
    EXPECT_EQ(atQuit.score, atHeart.score);
    EXPECT_EQ(atQuit.wins, atHeart.wins);
    // Offered once a game: the challenge level is marked as had.
    PlayerRecord had = atHeart;
    if (c.challenge) had.ChallengeDone(chosen / 10 + 8) = 1;
    EXPECT_EQ(atQuit.challengeDone, had.challengeDone);
    const Screen& next = player.screens.at("quit");
    EXPECT_EQ(test::RowOf(next, 26, 63, 10), "Level: " + std::to_string(chosen) + " ");
    EXPECT_EQ(test::RowOf(next, 28, 48, 9), "Life:   4");
    EXPECT_EQ(test::RowOf(next, 28, 63, 1), " ");       // no heart mark
    EXPECT_EQ(test::RowOf(next, 29, 46, 6), "      ");  // nor its hint
    ExpectStartingColours(paletteAtQuit);
    return;
  }
  FAIL() << "no passageway showed the number wanted";
}

INSTANTIATE_TEST_SUITE_P(Numbers, Passageway,
                         ::testing::Values(PassageCase{"a challenge level", true},
                                           PassageCase{"a plain level", false}),
                         test::CaseName());

// Levels from 33 on are played until one hides a bonusBox that the snake can reach; it leads
// into the bonus stage, where the snake collects a number, and the game goes on one level up
// with the number's points added.
TEST(BonusGame, TheBonusBoxLeadsThroughTheStageToTheNextLevelWithTheBonusAdded) {
  Harness h;
  PlayerRecord saved = SavedPlayer(33, 20, 9, 50000, 5);
  saved.heartsUsed = 9;  // no heart in hand: H opens nothing
  h.WriteFile("tolva.fil", test::SavedGamesText({{"high up", saved}}));
  ScriptedPlayer player(h);
  const auto staged = [&player] {
    return std::find(player.log.begin(), player.log.end(), "prepare") != player.log.end();
  };
  // The box is shown at the first stop of a level that has one, and toggles at every stop
  // after; H with no heart in hand only runs the stop again, which shows it once more, so the
  // snake always moves with the box shown. A level is known by the time its clock started.
  std::optional<double> boxLevel;
  PlayerRecord atPrepare, atQuit;
  int hit = 0;  // the colour the snake ran into in the stage
  Palette paletteAtQuit{};
  player.Note("prepare", Keeping(Shows(28, 20, "Prepare for Bonus Stage"), h, atPrepare))
      .Note("collected",
            [&h, &hit](const Video& v) {
              if (!InBonusStage(v) || v.RowText(27, 70, 1) != " " || v.RowText(27, 71, 1) == " ") {
                return false;
              }
              hit = v.GetPixel(h.g.s.headX + h.g.s.stepX, h.g.s.headY + h.g.s.stepY);
              return true;
            })
      .Steer("bonus stage", InBonusStage,
             [](const Video&) {
               return test::Plan{{test::AtAnyNumber(3, 9)}, ""};
             })
      .Steer(
          "to the box", [&staged](const Video& v) { return InPlay(v) && !staged(); },
          [&](const Video& v) {
            if (BonusBoxShown(v)) {
              boxLevel = h.g.s.startTime;
              return test::Plan{{test::AtBonusBox, test::AtWindow}};
            }
            if (boxLevel == h.g.s.startTime) return test::Plan{{}, "h"};
            return test::Plan{{test::AtWindow}};
          })
      .When("quit", KeepingPalette(Keeping(Stopped(h), h, atQuit), paletteAtQuit), {"q"})
      .Always("next level", kPressAnyKeyWon, " ")
      .Always("next level", kPressAnyKeyLost, " ")
      .When("title", kTitle, {"e"});
  ASSERT_EQ(PlayFromTitle(h, {"a", "b", "p"}), Ended::kProgramExit);
  ASSERT_TRUE(staged()) << "no bonusBox reached";
  const std::vector<std::string> last(
      player.log.end() - std::min<std::ptrdiff_t>(std::ssize(player.log), 5), player.log.end());
  EXPECT_EQ(last,
            (std::vector<std::string>{"prepare", "bonus stage", "collected", "quit", "title"}));

  // Won through the box: the bonus tune after the win tune, and no "Proceed to level" over
  // the line.
  const Screen& prepare = player.screens.at("prepare");
  EXPECT_EQ(test::RowOf(prepare, 27, 27, 9), "YOU WIN!!");
  EXPECT_EQ(test::RowOf(prepare, 28, 20, 23), "Prepare for Bonus Stage");
  EXPECT_EQ(TuneBefore(h, sounds::kBonusTune), sounds::kWinTune);
  EXPECT_GE(atPrepare.level, 33);

  // The stage: seven magenta numbers of 100 .. 10099 at difficulty 5, on seven rows.
  const Screen& stage = player.screens.at("bonus stage");
  EXPECT_EQ(test::RowOf(stage, 27, 63, 9), "Bonus: 0 ");
  const std::map<int, std::string> numbers = test::NumbersShown(stage, 3, 9);
  ASSERT_EQ(numbers.size(), 7u);
  for (const auto& [colour, digits] : numbers) {
    EXPECT_GE(std::stoi(digits), 100) << colour;
    EXPECT_LE(std::stoi(digits), 10099) << colour;
  }
  // The number run into is the bonus.
  ASSERT_EQ(numbers.count(hit), 1u) << hit;
  const int bonus = NumberAt(player.screens.at("collected"), 27, 71, 5);
  EXPECT_EQ(bonus, std::stoi(numbers.at(hit)));

  // The next level, one up, with the bonus added to the score.
  EXPECT_EQ(atQuit.level, atPrepare.level + 1);
  EXPECT_EQ(atQuit.score, atPrepare.score + bonus);
  const Screen& next = player.screens.at("quit");
  EXPECT_EQ(NumberAt(next, 26, 70, 4), atPrepare.level + 1);
  EXPECT_EQ(NumberAt(next, 27, 70, 8), atPrepare.score + bonus);
  ExpectStartingColours(paletteAtQuit);
}

// The colours on the playfield apart from black, the start bar, the snake (14) and the frame
// marks (12), with their numbers of pixels: what a stage has strewn over it.
std::map<int, int> Strewn(const Screen& px) {
  std::map<int, int> strewn;
  for (int y = 2; y <= 394; ++y) {
    for (int x = 2; x <= 638; ++x) {
      const bool bar = x >= 286 && x <= 354 && y >= 370 && y <= 373;
      const int c = px.at(y * kScreenWidth + x);
      if (!bar && c != 0 && c != 12 && c != 14) ++strewn[c];
    }
  }
  return strewn;
}

// How many keys the rule `name` has typed so far.
int TypedBy(const ScriptedPlayer& player, const std::string& name) {
  return static_cast<int>(std::count_if(player.times.begin(), player.times.end(),
                                        [&name](const auto& t) { return t.first == name; }));
}

// A saved game at level 9 is won into level 10, whose challenge stage the snake wins; the
// game is saved as a new one beside it and its points enter the top ten. Continued later
// from the browser, it comes back at level 10 with its challenge flag, difficulty and
// top-ten mark, and level 10 begins without the stage.
TEST(ChallengeGame, TheStageWonIsSavedScoredAndNotOfferedAgainInTheGameContinued) {
  Harness h;
  const PlayerRecord start = SavedPlayer(9, 8, 3, 3000, 5);
  h.WriteFile("tolva.fil", test::SavedGamesText({{"level nine", start}}));
  h.WriteFile(kTopTenFile, test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}));
  const std::string description = "Red spots, won";
  std::vector<std::string> typed(description.size());
  std::transform(description.begin(), description.end(), typed.begin(),
                 [](char c) { return std::string(1, c); });
  typed.push_back(keys::kEnter);

  ScriptedPlayer player(h);
  player.steerWhile = [&h] { return h.g.s.Player().level == 9; };
  PlayerRecord atOffer;
  // Level 10's first stop in each game, by the title visits before it.
  std::map<int, PlayerRecord> atQuit;
  std::map<int, int> lastTopTenAtQuit;
  const Sight quitSight = [&](const Video& v) {
    if (!Stopped(h)(v) || h.g.s.Player().level != 10) return false;
    const int visit = TypedBy(player, "title");
    atQuit[visit] = h.g.s.Player();
    lastTopTenAtQuit[visit] = h.g.s.lastTopTenScore[1];
    return true;
  };
  const auto stageWon = [](const Video& v) {
    return InStage(v) && v.RowText(27, 27, 9) == "YOU WIN!!";
  };
  player.Note("challenge", Keeping(Shows(10, 32, "CHALLENGE  STAGE"), h, atOffer))
      .Note("first stop",
            [&](const Video& v) {
              const GameState& s = h.g.s;
              return InStage(v) && v.GetPixel(s.headX + s.stepX, s.headY + s.stepY) != 0 &&
                     TypedBy(player, "red spots") == 0;
            })
      .SteerPromptly("red spots", InStage,
                     [](const Video&) {
                       return test::Plan{{test::AtWindow}, ""};
                     })
      .Note("won", stageWon)
      .When("save", Shows(27, 18, "Would you like to save your game?"), {"y"})
      .When("new game", Shows(22, 21, "Select an option below:"), {"a"})
      .When("description", Shows(21, 21, "Enter a description for your game:"), typed)
      .Note("top ten", Shows(5, 25, "Your current score places you"))
      .When("name", kNamePrompt, {"Z", "o", "e", keys::kEnter})
      .When("go on", Shows(27, 16, "Would you like to continue your game?"), {"y"})
      .Always("next level", kPressAnyKeyWon, " ")
      .Always("quit", quitSight, "q")
      .When("title", kTitle, {"a", "a", "e"})
      .When("saved game", Shows(22, 29, "- Continue Saved Game"), {"b", "b"})
      .When("browse", Both(Shows(6, 35, "SAVED GAMES"), Shows(22, 21, "the game you wish to play")),
            {"p", keys::kDown, "p"});
  ASSERT_EQ(PlayFromTitle(h, {}), Ended::kProgramExit);
  const std::vector<std::string> expected = {
      "title",     "saved game", "browse",      "steer",   "next level",  // level 9 won
      "challenge", "first stop", "red spots",   "won",                    // the stage
      "save",      "new game",   "description", "top ten", "name",       "go on",
      "quit",      "title",      "saved game",  "browse",  // the game saved, continued
      "quit",      "title"};
  EXPECT_EQ(player.log, expected);

  // The offer, with the flag already set for the stage about to run.
  EXPECT_EQ(atOffer.level, 10);
  EXPECT_EQ(atOffer.ChallengeDone(9), 1);
  const Screen& offer = player.screens.at("challenge");
  EXPECT_EQ(test::RowOf(offer, 12, 27, 26), "Red Spots Before Your Eyes");

  // Nothing but the frame, its marks, the window and the start bar up to the first stop;
  // red spots once the snake has stood waiting.
  const Screen& first = player.screens.at("first stop");
  EXPECT_EQ(test::RowOf(first, 26, 1, 17), "Time to beat: 30 ");
  EXPECT_EQ(test::RowOf(first, 27, 63, 9), "Bonus: 0 ");
  EXPECT_EQ(Strewn(first), (std::map<int, int>{}));
  const Screen& won = player.screens.at("won");
  const std::map<int, int> spots = Strewn(won);
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_GT(spots.at(1), 0);
  const int elapsed = NumberAt(won, 27, 14, 3);
  const int bonus = NumberAt(won, 27, 70, 6);
  EXPECT_EQ(bonus, (30 - elapsed) * 5 * 90);
  const int score = atOffer.score + bonus;

  // Saved as the second game, at level 10 with the stage had; heldTime keeps the level's own
  // limit while the stage runs.
  PlayerRecord saved = SavedPlayer(10, 9, 3, score, 5);
  saved.ChallengeDone(9) = 1;
  saved.heldTime = 50;
  EXPECT_EQ(h.FileText("tolva.fil"),
            test::SavedGamesText({{"level nine", start}, {description, saved}}));
  EXPECT_EQ(test::RowOf(player.screens.at("top ten"), 2, 36, 9), "PLAYER 1 ");
  std::vector<Place> places = {{"Max", 90000, 40}, {"Zoe", score, 10}, {"Bea", 3000, 5}};
  places.resize(10, Place{"", 0, 0});
  EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText(places));

  // Level 10 after the stage, and again in the game continued: the same record, the
  // stage's flag and the difficulty's score factor with it, and the points marked as
  // already offered to the top ten.
  ASSERT_EQ(atQuit.count(1), 1u);
  ASSERT_EQ(atQuit.count(2), 1u);
  // The stage's points took the score past 10,000: a heart when level 10 begins, in both.
  PlayerRecord playing = saved;
  playing.heldTime = 0;
  playing.hearts = 1;
  EXPECT_EQ(atQuit[1], playing);
  EXPECT_EQ(atQuit[2], playing);
  EXPECT_EQ(atQuit[2].scoreFactor, 4.5);
  EXPECT_EQ(lastTopTenAtQuit[1], score);
  EXPECT_EQ(lastTopTenAtQuit[2], score);
  const Screen& level10 = player.screens.at("quit");
  EXPECT_EQ(test::RowOf(level10, 26, 63, 10), "Level: 10 ");
  EXPECT_EQ(test::RowOf(level10, 28, 63, 2), "\3 ");
}

}  // namespace
}  // namespace kelmo
