#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::SampleGames;
using test::SamplePlayer;
using test::SavedGamesText;

// One operation that changes a file, run with the Nth file operation failing for N = 1, 2, ...
// until none fails: the file is always the old one or the whole new one, and every failure
// is reported on the screen.
struct Faulted {
  const char* what;
  const char* file;
  const char* temp;
  std::string before;
  std::string after;
  std::function<void(Harness&)> script;
  std::function<void(Game&)> run;
};

class FileFaults : public ::testing::TestWithParam<Faulted> {};

TEST_P(FileFaults, FileIsOldOrNewAndFailureIsShown) {
  const Faulted& c = GetParam();
  // Each round starts from a fresh harness, so nothing left by one failure reaches the next. An
  // operation with 5 file calls fails in rounds 1 to 5 and succeeds in round 6.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Harness h;
    h.WriteFile(c.file, c.before);
    h.g.s.currentPlayer = 1;
    h.g.s.players[1] = SamplePlayer(50);
    int calls = 0;
    // Only the nth call fails; later ones go through, so clean-up after the failure can still
    // work. It is set after WriteFile, so preparing the file is not hit.
    h.platform.files.failWhen = [&](FileOp, std::string_view) { return ++calls == n; };
    c.script(h);
    ASSERT_EQ(h.Run(c.run), Ended::kReturned);
    const std::string now = h.FileText(c.file);
    EXPECT_FALSE(h.FileExists(c.temp));
    if (calls < n) {  // nothing failed: done
      EXPECT_EQ(now, c.after);
      EXPECT_EQ(h.Row(30), std::string(80, ' '));
      // Guards against an empty pass: at least three rounds must have met a failure first.
      EXPECT_GT(n, 3);
      return;
    }
    EXPECT_EQ(now, c.before);
    EXPECT_EQ(h.Row(30, 1, 10), "Could not ");
    EXPECT_EQ(h.CellColour(30, 1), 12);
    // Ends the loop if the operation never gets through without a failure.
    ASSERT_LT(n, 50);
  }
}

// A save killed after writing its temporary file and before the rename leaves that file
// behind, longer than what the next rewrite writes: none of it may stay at the end of the
// new file, or it no longer reads back whole and no later save is let through.
TEST_P(FileFaults, AStaleLongerTemporaryFileLeavesNoTail) {
  const Faulted& c = GetParam();
  Harness h;
  h.WriteFile(c.file, c.before);
  h.WriteFile(c.temp, c.before + c.after);
  h.g.s.currentPlayer = 1;
  h.g.s.players[1] = SamplePlayer(50);
  c.script(h);
  ASSERT_EQ(h.Run(c.run), Ended::kReturned);
  EXPECT_EQ(h.FileText(c.file), c.after);
  EXPECT_FALSE(h.FileExists(c.temp));
  EXPECT_EQ(h.Row(30), std::string(80, ' '));
}

const std::vector<test::Saved> kThree = SampleGames(3);

INSTANTIATE_TEST_SUITE_P(
    Cases, FileFaults,
    ::testing::Values(
        Faulted{"save as a new game", kSavedGamesFile, kSavedGamesTemp, SavedGamesText(kThree),
                SavedGamesText({kThree[0], kThree[1], kThree[2], {"new", SamplePlayer(50)}}),
                [](Harness& h) {
                  h.backend.Type("y");
                  h.backend.Type("A");
                  h.backend.TypeText("new\r");
                },
                SaveGame},
        Faulted{"save over a game", kSavedGamesFile, kSavedGamesTemp, SavedGamesText(kThree),
                SavedGamesText({kThree[0], {"over", SamplePlayer(50)}, kThree[2]}),
                [](Harness& h) {
                  h.backend.Type("y");
                  h.backend.Type("B");
                  // One step down reaches the second game, which is why the expected text replaces
                  // kThree[1].
                  h.backend.Type(keys::kDown);
                  h.backend.Type("x");
                  h.backend.TypeText("over\r");
                },
                SaveGame},
        Faulted{"delete", kSavedGamesFile, kSavedGamesTemp, SavedGamesText(kThree),
                SavedGamesText({kThree[0], kThree[2]}), [](Harness&) {},
                [](Game& g) { DeleteSavedGame(g, 2, 3); }},
        Faulted{"top-ten name entry", kTopTenFile, kTopTenTemp, test::ErasedTopTenText(),
                [] {
                  std::string text = test::Line("ME") + test::Line(" 5006 ") + test::Line(" 5001 ");
                  // Entries 2 to 10 stay empty, with zeros for both numbers.
                  for (int i = 2; i <= 10; ++i) {
                    text += test::Line("") + test::Line(" 0 ") + test::Line(" 0 ");
                  }
                  return text;
                }(),
                [](Harness& h) { h.backend.TypeText("ME\r"); }, TopTenScreen},
        Faulted{"top-ten erase", kTopTenFile, kTopTenTemp, test::TopTenText({{"ANNA", 9000, 20}}),
                test::ErasedTopTenText(), [](Harness& h) { h.backend.Type("y"); }, ClearTopTen}),
    test::CaseName());

}  // namespace
}  // namespace kelmo
