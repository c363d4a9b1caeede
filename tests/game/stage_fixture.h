#pragma once
// The secret passageway and the bonus stage as the game builds them, with a look at the
// screen as they run: once the stage's screen is up, before the snake's first step, the test
// may draw its fixture into it or move the head, and it can note when what it waits for
// first shows.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/playfield.h"
#include "game/snake.h"
#include "platform/palette.h"
#include "state/game.h"
#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo::test {

// What the stages' numbers look like, whatever their colour numbers.
inline constexpr Rgb kMagenta{63, 0, 63};

inline Screen ScreenOf(const Video& v) {
  return Screen(v.Pixels(), v.Pixels() + kScreenWidth * kScreenHeight);
}
inline int PixelOf(const Screen& px, int x, int y) { return px.at(y * kScreenWidth + x); }

// One player of a one-player game in the state a level of `level` leaves, sound on, with a
// fixed random sequence.
inline PlayerRecord& StagePlayer(Harness& h, int level, double seed, int difficulty = 1) {
  GameState& s = h.g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  s.soundOn = 1;
  s.boxSize = std::max(28 - level, 16);
  s.tailLength = std::min(80 * level, kTailCapacity);
  PlayerRecord& p = s.Player();
  p.level = level;
  p.lives = 3;
  p.difficulty = difficulty;
  h.g.video.SetPaletteEntry(1, kRed55);  // as the level left it
  h.g.video.SetTextColour(14);
  h.g.random.Randomize(seed);
  return p;
}

class StageLook {
 public:
  explicit StageLook(Harness& h) : h_(h) {
    h.backend.watch = [this](double model, const Platform& p) { Look(model, p.video); };
  }
  StageLook(const StageLook&) = delete;
  StageLook& operator=(const StageLook&) = delete;
  ~StageLook() { h_.backend.watch = nullptr; }

  // Once, when the stage's screen is built and its snake has not yet moved.
  std::function<void()> atStart;
  // Notes the first time `sight` holds, and the screen then.
  void Note(std::string name, Sight sight) {
    notes_.emplace_back(std::move(name), std::move(sight));
  }

  double startedAt = -1;
  Screen startScreen;
  Palette startPalette{};
  std::map<std::string, double> seenAt;
  std::map<std::string, Screen> seen;

  // For another run on the same harness.
  void Reset() {
    startedAt = -1;
    seenAt.clear();
    seen.clear();
    version_ = ~0ull;
  }

 private:
  // Both stages print "Elapsed Time:" last before the run, while their numbers are magenta.
  static bool Built(const Video& v) {
    return v.CurrentPalette()[3] == kMagenta && v.RowText(27, 1, 13) == "Elapsed Time:";
  }

  void Look(double model, const Video& v) {
    if (v.Version() == version_) return;
    version_ = v.Version();
    if (startedAt < 0 && Built(v)) {
      startedAt = model;
      startScreen = ScreenOf(v);
      startPalette = v.CurrentPalette();
      if (atStart) atStart();
    }
    for (const auto& [name, sight] : notes_) {
      if (seenAt.count(name) != 0 || !sight(v)) continue;
      seenAt[name] = model;
      seen[name] = ScreenOf(v);
    }
  }

  Harness& h_;
  std::vector<std::pair<std::string, Sight>> notes_;
  std::uint64_t version_ = ~0ull;
};

struct Point {
  int x = 0;
  int y = 0;
};

// For each colour of `first` .. `last`, the first pixel of that colour (row by row) with black
// above it: the top of one of its glyph's strokes.
inline std::map<int, Point> GlyphTops(const Screen& px, int first, int last) {
  std::map<int, Point> tops;
  for (int y = 1; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int c = PixelOf(px, x, y);
      if (c >= first && c <= last && tops.count(c) == 0 && PixelOf(px, x, y - 1) == 0)
        tops[c] = {x, y};
    }
  }
  return tops;
}

// The head just above `p`, going down onto it.
inline void HeadOnto(GameState& s, Point p) {
  s.headX = p.x;
  s.headY = p.y - 1;
  s.stepX = 0;
  s.stepY = 1;
}

// Refused all round, with colour 1 just ahead: the run ends at its first stop.
inline void TrapHead(Harness& h) {
  GameState& s = h.g.s;
  s.blockedUp = s.blockedDown = s.blockedLeft = s.blockedRight = 1;
  h.g.video.SetPixel(s.headX + s.stepX, s.headY + s.stepY, 1);
}

// A run of digits of one colour on one row, read back from the pixels.
struct ShownNumber {
  int colour = 0;
  int row = 0;
  int column = 0;  // of the first digit
  std::string digits;
};

// Whether a character cell holds a pixel of a colour of `first` .. `last`.
inline bool CellHas(const Screen& px, int row, int column, int first, int last) {
  for (int y = 16 * (row - 1); y < 16 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      const int c = PixelOf(px, x, y);
      if (c >= first && c <= last) return true;
    }
  }
  return false;
}

inline std::vector<ShownNumber> ShownNumbers(const Screen& px, int first, int last) {
  std::vector<ShownNumber> shown;
  for (int row = 1; row <= kTextRows; ++row) {
    ShownNumber run;
    for (int column = 1; column <= kTextColumns + 1; ++column) {
      char ch = ' ';
      int colour = 0;
      if (column <= kTextColumns && CellHas(px, row, column, first, last)) {
        ch = RowOf(px, row, column, 1)[0];
        colour = CellColourOf(px, row, column);
      }
      const bool digit =
          std::isdigit(static_cast<unsigned char>(ch)) && colour >= first && colour <= last;
      if (!run.digits.empty() && (!digit || colour != run.colour)) {
        shown.push_back(run);
        run = {};
      }
      if (!digit) continue;
      if (run.digits.empty()) run = {colour, row, column, ""};
      run.digits += ch;
    }
  }
  return shown;
}

// The stage's red boxes are the 281 DrawRandomBoxes draws first from `seed`: every red pixel
// inside the frame's corridor ring is one of theirs, and every pixel of theirs is still red
// unless it lies in the start area or a character cell that text covered whole.
inline void ExpectStageBoxes(const Screen& stage, double seed, int boxSize) {
  Harness ref;
  ref.g.s.boxSize = boxSize;
  ref.g.s.boxCount = 281;
  ref.g.s.boxColour = 1;
  ref.g.random.Randomize(seed);
  DrawRandomBoxes(ref.g);
  const Screen boxes = ref.Pixels();
  auto cellHasRed = [&stage](int x, int y) {
    const int x0 = x / 8 * 8, y0 = y / 16 * 16;
    for (int yy = y0; yy < y0 + 16; ++yy)
      for (int xx = x0; xx < x0 + 8; ++xx)
        if (PixelOf(stage, xx, yy) == 1) return true;
    return false;
  };
  int wrong = 0;
  for (int y = 4; y <= 392 && wrong < 5; ++y) {
    for (int x = 4; x <= 636 && wrong < 5; ++x) {
      if (x >= 280 && x <= 360 && y >= 368) continue;  // the start area
      const bool red = PixelOf(stage, x, y) == 1;
      const bool box = PixelOf(boxes, x, y) == 1;
      if (red && !box) {
        ++wrong;
        ADD_FAILURE() << "red outside the boxes at " << x << "," << y;
      }
      if (box && !red && (y < 16 || y >= 368 || cellHasRed(x, y))) {
        ++wrong;
        ADD_FAILURE() << "a box pixel lost at " << x << "," << y;
      }
    }
  }
}

// The start area cleared and its bar drawn, above the corridor ring.
inline void ExpectStartArea(const Screen& px) {
  int wrong = 0;
  for (int y = 368; y <= 393; ++y) {
    for (int x = 280; x <= 360; ++x) {
      const int want = x >= 286 && x <= 354 && y >= 370 && y <= 373 ? 1 : 0;
      if (PixelOf(px, x, y) != want && ++wrong <= 5) ADD_FAILURE() << x << "," << y;
    }
  }
}

// The frame's top line whole: the window is closed, and nothing is white.
inline void ExpectClosedFrame(const Screen& px) {
  for (int x = 1; x <= 639; ++x) ASSERT_EQ(PixelOf(px, x, 1), 12) << x;
  EXPECT_EQ(std::count(px.begin(), px.end(), 2), 0);
}

// What both stages build before their snake runs, as `look` saw it: the boxes from `seed`,
// the start area, the closed frame, the time texts, and the palette of a level with the
// numbers' colours 3 .. `lastColour` magenta.
inline void ExpectStageScreen(const StageLook& look, double seed, int boxSize, int lastColour) {
  ASSERT_GE(look.startedAt, 0);
  const Screen& px = look.startScreen;
  ExpectStageBoxes(px, seed, boxSize);
  ExpectStartArea(px);
  ExpectClosedFrame(px);
  EXPECT_EQ(RowOf(px, 26, 1, 17), "Time to beat: 30 ");
  EXPECT_EQ(RowOf(px, 27, 1, 14), "Elapsed Time: ");
  for (int c = 0; c < 16; ++c) {
    Rgb want = kStartingPalette[c];
    if (c >= 3 && c <= lastColour) want = kMagenta;
    if (c == 1) want = Rgb{55, 0, 0};  // the level's red, untouched
    if (c == 2) want = Rgb{63, 63, 63};
    EXPECT_EQ(look.startPalette[c], want) << c;
  }
}

}  // namespace kelmo::test
