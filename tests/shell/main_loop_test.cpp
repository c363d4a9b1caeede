/*
 * Runs the main loop with fake title, set-up and play operations that append to one shared log,
 * then compares the order of turns with an expected list. RunGames installs a script, lets the
 * loop run until the fake title throws ProgramExit, and returns the log. ContinueSavedGames keeps
 * the same log but puts the real title menus in front, fed by typed keys, so that the lives come
 * from a saved-games file. The last tests call StartUp alone and check its result, the file it
 * leaves and the random sequence.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/main_loop.h"
#include "shell/title_menus.h"
#include "store/saved_games.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

// What the fake turn operations did, and what the title screen hands to each game.
struct Script {
  std::vector<std::string> log;
  int titles = 0;
  int gamesToPlay = 1;
  void (*setUpGame)(GameState&) = nullptr;
  void (*onLevel)(GameState&) = nullptr;
  void (*onSetUp)(GameState&) = nullptr;
};
// The fakes receive nothing but the Game, so they find their script here. Each run must assign it
// afresh, or the log and title count of the run before would carry over.
Script script;

void FakeTitle(Game& g) {
  script.log.push_back("title");
  // The count is compared before it is raised: with gamesToPlay at 1 the first title sets up a
  // game and the second throws, so a log holds one "title" more than games played.
  if (script.titles++ == script.gamesToPlay) throw ProgramExit{0};
  g.s.gameMode = 0;
  g.s.players[1].lives = g.s.players[2].lives = 0;
  // Called without a null check, as onLevel is in FakePlay, so a script that gets this far must
  // set it; only onSetUp may stay null.
  script.setUpGame(g.s);
}
void FakeSetUp(Game& g) {
  script.log.push_back("setup " + std::to_string(g.s.currentPlayer));
  if (script.onSetUp) script.onSetUp(g.s);
}
void FakePlay(Game& g) {
  script.log.push_back("play " + std::to_string(g.s.currentPlayer));
  script.onLevel(g.s);
}
constexpr TurnOperations kFakeTurns{FakeTitle, FakeSetUp, FakePlay};

// Every level is lost.
void LoseALife(GameState& s) { --s.Player().lives; }

std::vector<std::string> RunGames(Script sc) {
  script = std::move(sc);
  Harness h;
  EXPECT_EQ(h.Run([](Game& g) { RunMainLoop(g, kFakeTurns); }), Ended::kProgramExit);
  return script.log;
}

using Log = std::vector<std::string>;

TEST(MainLoop, OnePlayerGamePassesOverPlayerTwo) {
  Script sc;
  sc.setUpGame = [](GameState& s) {
    s.playerCount = 1;
    s.players[1].lives = 2;
  };
  sc.onLevel = LoseALife;
  EXPECT_EQ(RunGames(sc), (Log{"title", "setup 1", "play 1", "setup 1", "play 1", "title"}));
}

TEST(MainLoop, TwoPlayersAlternateUntilBothAreOut) {
  Script sc;
  sc.setUpGame = [](GameState& s) {
    s.playerCount = 2;
    s.players[1].lives = 1;
    s.players[2].lives = 2;
  };
  sc.onLevel = LoseALife;
  EXPECT_EQ(RunGames(sc),
            (Log{"title", "setup 1", "play 1", "setup 2", "play 2", "setup 2", "play 2", "title"}));
}

TEST(MainLoop, PracticeGameEndsAfterOneLevelWonOrLost) {
  Script sc;
  sc.setUpGame = [](GameState& s) {
    s.playerCount = 1;
    s.players[1].lives = 1;
    s.gameMode = kPracticeMode;
  };
  // The one life is still there after the level, so only the practice mode can end the cycle here.
  sc.onLevel = [](GameState& s) { ++s.Player().level; };  // won: lives stay
  sc.gamesToPlay = 2;
  EXPECT_EQ(RunGames(sc),
            (Log{"title", "setup 1", "play 1", "title", "setup 1", "play 1", "title"}));
}

TEST(MainLoop, QuitDuringPlayEndsTheCycleAtOnce) {
  Script sc;
  sc.setUpGame = [](GameState& s) {
    s.playerCount = 2;
    s.players[1].lives = 5;
    s.players[2].lives = 5;
  };
  // Player 2 still has five lives, yet the expected log has no "setup 2": the mode is looked at
  // straight after play, before the turn passes on.
  sc.onLevel = [](GameState& s) { s.gameMode = kPracticeMode; };
  EXPECT_EQ(RunGames(sc), (Log{"title", "setup 1", "play 1", "title"}));
}

TEST(MainLoop, DecliningAfterAChallengeSkipsThatLevelOnly) {
  Script sc;
  sc.setUpGame = [](GameState& s) {
    s.playerCount = 2;
    s.players[1].lives = 3;
    s.players[2].lives = 1;
  };
  // Player 1 declines to go on at his first set-up.
  sc.onSetUp = [](GameState& s) {
    if (s.currentPlayer == 1) s.Player().lives = 0;
  };
  sc.onLevel = LoseALife;
  EXPECT_EQ(RunGames(sc), (Log{"title", "setup 1", "setup 2", "play 2", "title"}));
}

// A loop that spins without a turn never reaches the fakes or the title screen again, and
// would hang the suite: the watchdog ends the test program instead.
class SpinWatchdog {
 public:
  SpinWatchdog() {
    ::signal(SIGALRM, [](int) {
      // A signal handler may call only async-signal-safe functions, hence write and _exit. The
      // length leaves out the terminating null.
      static const char kMessage[] = "the main loop spins without a turn\n";
      [[maybe_unused]] const ssize_t n = ::write(2, kMessage, sizeof kMessage - 1);
      ::_exit(1);
    });
    ::alarm(10);
  }
  // Cancels the pending alarm; otherwise it would end the program during some later test.
  ~SpinWatchdog() { ::alarm(0); }
};

// Through the real title screen, each player continuing a saved game with the lives given.
std::vector<std::string> ContinueSavedGames(const std::vector<int>& lives) {
  script = Script{};
  script.onLevel = LoseALife;
  script.onSetUp = [](GameState&) {
    // Stops a loop that does take turns but never finishes. Status 1 tells this exit from Quit,
    // which the check below expects as 0.
    if (script.log.size() > 40) throw ProgramExit{1};  // turns without end
  };
  Harness h;
  std::vector<test::Saved> games;
  for (const int l : lives) {
    PlayerRecord r = test::SamplePlayer(static_cast<int>(games.size()) + 1);
    r.lives = l;
    games.emplace_back("game", r);
  }
  h.WriteFile(kSavedGamesFile, test::SavedGamesText(games));
  h.backend.Type(lives.size() == 1 ? "a" : "b");
  for (std::size_t p = 0; p < lives.size(); ++p) {
    h.backend.Type("b");
    // The browser opens on the first game, so player 1 presses Down zero times and player 2 once,
    // each reaching the game saved for them.
    for (std::size_t down = 0; down < p; ++down) h.backend.Type(keys::kDown);
    h.backend.Type("p");
  }
  h.backend.Type("e");  // quits at the next title screen
  constexpr TurnOperations kTurns{[](Game& g) {
                                    script.log.push_back("title");
                                    RunTitleMenus(g);
                                  },
                                  FakeSetUp, FakePlay};
  const SpinWatchdog watchdog;
  EXPECT_EQ(h.Run([&](Game& g) { RunMainLoop(g, kTurns); }), Ended::kProgramExit);
  EXPECT_EQ(h.exitStatus, 0);
  return script.log;
}

// Zero and negative lives count alike as out. With {0, 2} player 1 gets no set-up at all, and
// player 2 plays two turns running.
TEST(MainLoop, APlayerWithoutLivesIsOutAndNoneLeftEndsTheGame) {
  const struct {
    std::vector<int> lives;
    Log log;
  } cases[] = {
      {{0}, {"title", "title"}},
      {{-3}, {"title", "title"}},
      {{0, 0}, {"title", "title"}},
      {{-3, -3}, {"title", "title"}},
      {{0, 2}, {"title", "setup 2", "play 2", "setup 2", "play 2", "title"}},
      {{2, -3}, {"title", "setup 1", "play 1", "setup 1", "play 1", "title"}},
      {{-3, 2}, {"title", "setup 2", "play 2", "setup 2", "play 2", "title"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lives));
    EXPECT_EQ(ContinueSavedGames(c.lives), c.log);
  }
}

TEST(MainLoop, ACycleWithoutATurnEndsTheGame) {
  Script sc;
  sc.setUpGame = [](GameState& s) { s.playerCount = 0; };
  const SpinWatchdog watchdog;
  EXPECT_EQ(RunGames(sc), (Log{"title", "title"}));
}

TEST(StartUp, CreatesTheSavedGamesFileInAnEmptyDirectory) {
  Harness h;
  ASSERT_TRUE(StartUp(h.g));
  EXPECT_EQ(h.FileText("tolva.fil"), "0\r\n");
  EXPECT_EQ(h.g.s.publisherName, "Brevantis");
}

TEST(StartUp, LeavesAnExistingSavedGamesFileByteForByte) {
  Harness h;
  // Odd spacing, quotes and mixed line ends make even a rewrite with equal values show up as a
  // difference.
  const std::string existing = " 1 \r\nmy game, \"best\"\r\n 3 \n";
  h.WriteFile("tolva.fil", existing);
  ASSERT_TRUE(StartUp(h.g));
  EXPECT_EQ(h.FileText("tolva.fil"), existing);
}

TEST(StartUp, FailsWhenTheFileCanNeitherBeOpenedNorCreated) {
  test::TempDir dir;
  Headless backend;
  Platform platform(backend, dir.path() / "no" / "such" / "directory");
  Game g(platform);
  EXPECT_FALSE(StartUp(g));
}

TEST(StartUp, SeedsTheRandomSequenceFromTheClock) {
  Harness a, b;
  b.platform.clock.Spend(5);  // a later start
  ASSERT_TRUE(StartUp(a.g));
  ASSERT_TRUE(StartUp(b.g));
  EXPECT_NE(a.g.random.Rnd(), b.g.random.Rnd());
}

}  // namespace
}  // namespace kelmo
