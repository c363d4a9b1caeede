// The secret passageway: its screen, its level numbers, reaching one, and losing it; and the
// keys that do nothing in either stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/bonus_box.h"
#include "game/bonus_stage.h"
#include "game/hearts.h"
#include "game/secret_passageway.h"
#include "platform/music.h"
#include "tests/game/stage_fixture.h"

namespace kelmo {
namespace {

using test::Ended;
using test::GlyphTops;
using test::Harness;
using test::PixelOf;
using test::Point;
using test::RowOf;
using test::Screen;
using test::ShownNumbers;
using test::StageLook;
using test::StagePlayer;

bool AllBlack(const Harness& h) {
  const Screen px = h.Pixels();
  return std::all_of(px.begin(), px.end(), [](std::uint8_t c) { return c == 0; });
}

int Blocked(const GameState& s) {
  return s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight;
}

int ToneCount(const Harness& h, const sounds::ToneRequest& tone) {
  const auto& r = h.backend.sound.requests;
  return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const SoundRequest& q) {
    return q.kind == SoundRequest::Kind::kTone && q.frequency == tone.frequency;
  }));
}

TEST(Passageway, BuildsRedBoxesNineMagentaNumbersAndAClosedFrame) {
  Harness h;
  StagePlayer(h, 3, 7);
  StageLook look(h);
  look.atStart = [&] { test::TrapHead(h); };
  ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
  test::ExpectStageScreen(look, 7, 25, 11);
  EXPECT_EQ(h.g.s.timeToBeat, 30);
  EXPECT_EQ(GlyphTops(look.startScreen, 3, 11).size(), 9u);  // every colour shows on this layout
}

struct Range {
  const char* what;
  int level;
  int low, high;
};

class PassagewayNumbers : public ::testing::TestWithParam<Range> {};

// Each of the nine colours, hit in turn on the same layout, gives the level of its number.
TEST_P(PassagewayNumbers, NineDifferentLevelsAroundTheLevel) {
  const Range& r = GetParam();
  std::set<int> chosen;
  int seedsWithOne = 0;
  constexpr int kSeeds = 40;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    Harness h;
    StageLook look(h);
    std::map<int, Point> tops;
    std::map<int, int> levelOf;
    Screen screen;
    for (int c = 3; c <= 11; ++c) {
      StagePlayer(h, r.level, seed);  // the same layout again
      look.Reset();
      look.atStart = [&] {
        if (c == 3) {
          screen = look.startScreen;
          tops = GlyphTops(screen, 3, 11);
        }
        const auto top = tops.find(c);
        if (top == tops.end()) {
          test::TrapHead(h);  // wholly covered by later numbers: nothing to hit
        } else {
          test::HeadOnto(h.g.s, top->second);
        }
      };
      ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
      ASSERT_EQ(h.g.video.CurrentPalette(), kStartingPalette);
      if (tops.count(c) == 0) {
        EXPECT_EQ(h.g.s.Player().level, r.level);
        continue;
      }
      levelOf[c] = h.g.s.Player().level;
    }
    // All nine stand in rows 2 .. 22 with the sign's place in columns 3 .. 76: digits in
    // columns 4 .. 78.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int c = PixelOf(screen, x, y);
        if (c >= 3 && c <= 11) {
          ASSERT_TRUE(y >= 16 && y < 368 && x >= 24 && x < 624) << x << "," << y;
        }
      }
    }
    std::set<int> levels;
    for (const auto& [c, level] : levelOf) {
      EXPECT_GE(level, r.low) << c;
      EXPECT_LE(level, r.high) << c;
      levels.insert(level);
    }
    EXPECT_EQ(levels.size(), levelOf.size());  // all different
    // What each colour shows is (what later numbers left of) the level it gives.
    for (const test::ShownNumber& n : ShownNumbers(screen, 3, 11)) {
      ASSERT_EQ(levelOf.count(n.colour), 1u) << n.colour;
      EXPECT_NE(std::to_string(levelOf[n.colour]).find(n.digits), std::string::npos)
          << n.colour << ": " << n.digits;
    }
    chosen.insert(levels.begin(), levels.end());
    seedsWithOne += levels.count(1) != 0 ? 1 : 0;
  }
  std::set<int> all;
  for (int n = r.low; n <= r.high; ++n) all.insert(n);
  EXPECT_EQ(chosen, all);
  if (r.low == 1) {
    // Five of the 25 draws give 1: it is among the numbers nearly always, where a draw
    // below 1 made again would give it in fewer than half of the layouts.
    EXPECT_GT(seedsWithOne, kSeeds * 3 / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PassagewayNumbers,
                         ::testing::Values(Range{"level 3: 1 to 21, those below 1 made 1", 3, 1,
                                                 21},
                                           Range{"level 50: 44 to 68", 50, 44, 68}),
                         test::CaseName());

// A number's cells are opaque: black around the glyph, which the snake runs through.
TEST(Passageway, ANumberIsReachedThroughItsGlyphAndTheBlackOfItsCellsIsFree) {
  constexpr double kSeed = 7;
  Screen screen;
  {
    Harness h;
    StagePlayer(h, 3, kSeed);
    StageLook look(h);
    look.atStart = [&] { test::TrapHead(h); };
    ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
    screen = look.startScreen;
  }
  // The number of colour 5, which stands whole on this layout.
  std::optional<test::ShownNumber> number;
  for (const test::ShownNumber& n : ShownNumbers(screen, 3, 11)) {
    if (n.colour == 5) number = n;
  }
  ASSERT_TRUE(number);
  const int cellLeft = 8 * (number->column - 1);
  const int cellTop = 16 * (number->row - 1);
  std::optional<Point> glyph;  // the first glyph pixel down the cell's columns
  std::optional<int> blankColumn;
  for (int x = cellLeft; x < cellLeft + 8; ++x) {
    std::optional<int> first;
    for (int y = cellTop; y < cellTop + 16 && !first; ++y)
      if (PixelOf(screen, x, y) != 0) first = y;
    if (!first) {
      blankColumn = blankColumn.value_or(x);
    } else if (!glyph) {
      glyph = Point{x, *first};
    }
  }
  ASSERT_TRUE(glyph && blankColumn);
  ASSERT_EQ(PixelOf(screen, glyph->x, glyph->y), 5);
  ASSERT_GT(glyph->y, cellTop);  // black cell pixels above the glyph

  struct Run {
    const char* what;
    int x;
    int stopY;  // where the test's stopper stands, 0 for none
    int level;  // afterwards
    int headY;
  };
  const Run runs[] = {
      {"down onto the glyph through the black above it", glyph->x, 0, std::stoi(number->digits),
       glyph->y - 1},
      {"down a blank column through the whole cell", *blankColumn, cellTop + 16 + 6, 3,
       cellTop + 16 + 5},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    Harness h;
    StagePlayer(h, 3, kSeed);
    StageLook look(h);
    look.atStart = [&] {
      Video& v = h.g.video;
      const int bottom = run.stopY != 0 ? run.stopY - 1 : cellTop - 1;
      v.FillBox(run.x, cellTop - 12, run.x, cellTop - 1, 0);  // a lane from above
      if (run.stopY != 0) {
        v.FillBox(run.x, cellTop + 16, run.x, bottom, 0);
        v.SetPixel(run.x, run.stopY, 12);
      }
      GameState& s = h.g.s;
      s.headX = run.x;
      s.headY = cellTop - 12;
      s.stepX = 0;
      s.stepY = 1;
    };
    ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
    EXPECT_EQ(h.g.s.Player().level, run.level);
    EXPECT_EQ(h.g.s.headY, run.headY);
    EXPECT_EQ(h.g.s.headX, run.x);
    EXPECT_TRUE(AllBlack(h));
    EXPECT_EQ(h.g.video.CurrentPalette(), kStartingPalette);
  }
}

struct Loss {
  const char* what;
  bool carried;  // down, left and right refused in the level before
  bool pen;      // a turn left from under the start bar ends where every way is refused
  std::vector<std::string> keys;
  bool timeOut;
  int refusals;
};

class PassagewayLost : public ::testing::TestWithParam<Loss> {};

TEST_P(PassagewayLost, SaysYouLoseAndLeavesTheLevel) {
  const Loss& c = GetParam();
  Harness h;
  PlayerRecord& p = StagePlayer(h, 12, 3);
  p.hearts = 1;
  GameState& s = h.g.s;
  s.blockedDown = s.blockedLeft = s.blockedRight = c.carried ? 1 : 0;
  for (const std::string& k : c.keys) h.backend.Type(k);
  StageLook look(h);
  look.atStart = [&] {
    if (!c.pen) return;
    h.g.video.SetPixel(316, 374, 1);  // the snake stops at (317, 374), the bar above it,
    h.g.video.SetPixel(317, 375, 1);  // its tail on its right, and this below
  };
  look.Note("lose", test::Shows(28, 27, "You lose!!"));
  ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
  ASSERT_EQ(look.seenAt.count("lose"), 1u);
  const double lostAfter = look.seenAt["lose"] - look.startedAt;
  if (c.timeOut) {
    EXPECT_GT(lostAfter, 29);
    EXPECT_LT(lostAfter, 31);
    EXPECT_EQ(RowOf(look.seen["lose"], 27, 24, 16), "Time has expired");
    EXPECT_EQ(ToneCount(h, sounds::kTimeOut), 1);
  } else {
    EXPECT_LT(lostAfter, 1);  // the climb to the start bar and the refused turns' tones
    EXPECT_EQ(ToneCount(h, sounds::kTimeOut), 0);
  }
  EXPECT_EQ(ToneCount(h, sounds::kRefusedTurn), c.refusals);
  EXPECT_EQ(test::CellColourOf(look.seen["lose"], 28, 27), 14);
  EXPECT_NEAR(h.g.clock.Model() - look.seenAt["lose"], 2.0, 0.01);
  EXPECT_EQ(p.level, 12);
  EXPECT_EQ(p.lives, 3);
  EXPECT_EQ(p.hearts, 1);
  EXPECT_EQ(Blocked(s), 0);
  EXPECT_TRUE(AllBlack(h));
  EXPECT_EQ(h.g.video.CurrentPalette(), kStartingPalette);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PassagewayLost,
    ::testing::Values(Loss{"no number within 30 seconds", false, false, {}, true, 0},
                      Loss{"three refusals carried in and one more trap the snake",
                           true,
                           false,
                           {keys::kUp},
                           false,
                           1},
                      Loss{"one refusal alone does not", false, false, {keys::kUp}, true, 1},
                      Loss{"the first turn clears what was carried in",
                           true,
                           true,
                           {keys::kLeft, keys::kLeft, keys::kRight, keys::kUp},
                           true,
                           3},
                      Loss{"refused all four ways after the turn",
                           true,
                           true,
                           {keys::kLeft, keys::kLeft, keys::kRight, keys::kUp, keys::kDown},
                           false,
                           4}),
    test::CaseName());

// The passageway entered 20 seconds into a level: it gives its own 30 seconds in full.
TEST(Passageway, ItsThirtySecondsCountFromItsOwnStart) {
  Harness h;
  StagePlayer(h, 12, 3);
  StageLook look(h);
  look.Note("lose", test::Shows(28, 27, "You lose!!"));
  ASSERT_EQ(h.Run([](Game& g) {
    g.s.startTime = 0;  // the level's clock
    g.s.lastTick = 0;
    g.clock.Spend(20.3);
    EnterSecretPassageway(g);
  }),
            Ended::kReturned);
  ASSERT_GT(look.startedAt, 20);
  ASSERT_EQ(look.seenAt.count("lose"), 1u);
  const double lostAfter = look.seenAt["lose"] - look.startedAt;
  EXPECT_GT(lostAfter, 29);
  EXPECT_LT(lostAfter, 31);
  EXPECT_EQ(RowOf(look.seen["lose"], 27, 24, 16), "Time has expired");
}

// The level's tail ring still holds points that lie on the passageway's start bar: the
// passageway empties it, so its snake's first run up to the bar erases none of them.
TEST(Passageway, ItsSnakeErasesNothingTheLevelsTailRingHeld) {
  Harness h;
  StagePlayer(h, 12, 3);
  GameState& s = h.g.s;
  for (int i = 1; i <= s.tailLength; ++i) {
    s.tailX[i] = 286 + i % 69;
    s.tailY[i] = 370 + i / 69 % 4;
  }
  StageLook look(h);
  look.Note("lose", test::Shows(28, 27, "You lose!!"));
  ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
  ASSERT_EQ(look.seenAt.count("lose"), 1u);
  const Screen& px = look.seen["lose"];
  EXPECT_EQ(s.headX, 320);
  EXPECT_EQ(s.headY, 374);
  for (int y = 370; y <= 373; ++y)
    for (int x = 286; x <= 354; ++x) EXPECT_EQ(PixelOf(px, x, y), 1) << x << "," << y;
  for (int y = 374; y <= 393; ++y) EXPECT_EQ(PixelOf(px, 320, y), 14) << y;
}

// The screen of the passageway is that of a replay of its draws: the boxes, then for each
// colour its number, drawn again while it repeats one before, its column and its row.
TEST(Passageway, EachNumberStandsWhereAReplayOfItsDrawsPutsIt) {
  for (const int level : {3, 50}) {
    SCOPED_TRACE(level);
    constexpr double kSeed = 11;
    Harness h;
    StagePlayer(h, level, kSeed);
    StageLook look(h);
    look.atStart = [&] { test::TrapHead(h); };
    ASSERT_EQ(h.Run(EnterSecretPassageway), Ended::kReturned);
    ASSERT_GE(look.startedAt, 0);

    Harness ref;
    StagePlayer(ref, level, kSeed);
    Game& g = ref.g;
    g.s.boxCount = 281;
    g.s.boxColour = 1;
    DrawRandomBoxes(g);
    g.video.FillBox(280, 368, 360, 394, 0);
    g.video.FillBox(286, 370, 354, 373, 1);
    std::vector<int> drawn;
    for (int c = 3; c <= 11; ++c) {
      int n = 0;
      do {
        n = std::max(static_cast<int>(g.random.Rnd() * 25) + level - 6, 1);
      } while (std::find(drawn.begin(), drawn.end(), n) != drawn.end());
      drawn.push_back(n);
      const int column = static_cast<int>(g.random.Rnd() * 74) + 3;
      const int row = static_cast<int>(g.random.Rnd() * 21) + 2;
      g.video.SetTextColour(c);
      g.video.Locate(row, column);
      g.video.PrintNumber(n, true);
    }
    const Screen want = ref.Pixels();
    int wrong = 0;
    for (int y = 4; y <= 392 && wrong < 5; ++y)
      for (int x = 4; x <= 636 && wrong < 5; ++x)
        if (PixelOf(look.startScreen, x, y) != PixelOf(want, x, y) && ++wrong)
          ADD_FAILURE() << x << "," << y << ": " << PixelOf(look.startScreen, x, y) << " for "
                        << PixelOf(want, x, y);
  }
}

// Neither stage knows the command keys of a level: each is refused, silently.
TEST(StageKeys, CommandKeysAreRefusedWithoutTone) {
  struct Stage {
    const char* what;
    std::function<void(Game&)> run;
    const char* lost;
    int levelAfter;
  };
  const Stage stages[] = {
      {"passageway", EnterSecretPassageway, "You lose!!", 12},
      {"bonus stage", PlayBonusStage, " No Bonus!!", 13},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    Harness h;
    PlayerRecord& p = StagePlayer(h, 12, 3);
    p.hearts = 1;
    for (const char* k : {"h", "H", "p", "P", "s", "S", "c", "C", "q", "Q"}) h.backend.Type(k);
    StageLook look(h);
    const std::string lost = stage.lost;
    look.Note("lost", test::Shows(28, 27, lost));
    look.Note("blacked out", [](const Video& v) {
      const Palette& pal = v.CurrentPalette();
      return std::all_of(pal.begin(), pal.end(), [](Rgb c) { return c == Rgb{}; });
    });
    ASSERT_EQ(h.Run(stage.run), Ended::kReturned);
    ASSERT_TRUE(h.backend.ScriptDone());
    ASSERT_EQ(look.seenAt.count("lost"), 1u);
    EXPECT_GT(look.seenAt["lost"] - look.startedAt, 29);  // ended by the clock alone
    EXPECT_EQ(look.seenAt.count("blacked out"), 0u);
    ASSERT_EQ(h.backend.sound.requests.size(), 1u);  // the time-out tone, and nothing else
    EXPECT_EQ(h.backend.sound.requests[0].frequency, sounds::kTimeOut.frequency);
    EXPECT_EQ(h.g.s.soundOn, 1);
    EXPECT_EQ(h.g.s.gameMode, 0);
    EXPECT_EQ(p.lives, 3);
    EXPECT_EQ(p.hearts, 1);
    EXPECT_EQ(p.losses, 0);
    EXPECT_EQ(p.level, stage.levelAfter);
  }
}

}  // namespace
}  // namespace kelmo
