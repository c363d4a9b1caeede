/*
 * Drives the key queue and the line entry through a harness whose backend plays scripted keys into
 * a running program, then compares the returned text, the screen's cells and its pixels. A test
 * first scripts the keys and places the text cursor, then calls Run with the program as a lambda,
 * and reads the results once Run has come back. The Ended value tells whether the lambda returned
 * or the script gave out. Where a passing state matters, such as a blinking cursor, a watch
 * callback samples the picture while the program waits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "state/waiting.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

TEST(Keyboard, QueueKeepsOrderAndDropsKeysWhenFull) {
  Harness h;
  Keyboard& k = h.platform.keyboard;
  // Three presses more than the queue holds. The newest are the ones dropped, so polling gives 0
  // up to capacity - 1 and then "", yet Presses() counts the dropped ones too.
  for (std::size_t i = 0; i < Keyboard::kQueueCapacity + 3; ++i) k.Press(std::to_string(i));
  EXPECT_EQ(k.Presses(), Keyboard::kQueueCapacity + 3);
  for (std::size_t i = 0; i < Keyboard::kQueueCapacity; ++i)
    ASSERT_EQ(k.PollKey(), std::to_string(i));
  EXPECT_EQ(k.PollKey(), "");
  // Dropping must end once there is room again: a press after the queue was full and then emptied
  // gets through.
  k.Press(keys::kUp);
  EXPECT_EQ(k.PollKey(), keys::kUp);
}

TEST(Keyboard, EmptyingTheQueueDoesNotEatTheNextScriptedKey) {
  Harness h;
  // "old" lies in the queue before the program starts, while "new" is still in the script.
  // FlushKeys may discard only the first, or the WaitKey after it would miss its key.
  h.platform.keyboard.Press("old");
  h.backend.Type("new");
  std::string got;
  ASSERT_EQ(h.Run([&](Game& g) {
    FlushKeys(g);
    got = WaitKey(g);
  }),
            Ended::kReturned);
  EXPECT_EQ(got, "new");
}

// One entry at row 5, column 1 after the prompt "Name? ". Blanks at the end of `shown` are part of
// the check: they prove that a removed character's cell was wiped and nothing was echoed further
// on.
struct LineCase {
  const char* name;
  std::vector<std::string> typed;  // Enter is added
  bool asTyped;
  std::string result;
  std::string shown;  // row 5 from column 1, as long as this text
};

// The script takes each key as a string, since a named key such as keys::kUp is no single
// character, so text is split into strings of one character.
std::vector<std::string> Chars(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) out.emplace_back(1, c);
  return out;
}

TEST(Keyboard, ReadLineEditsAndEchoesAfterThePrompt) {
  // The prompt takes 6 columns, which leaves 74 for the text.
  const std::string rest(74, 'w');
  // 77 characters for 74 cells, so x, y and z are dropped. The Backspace that follows must remove
  // the 74th w and not a dropped z, which leaves 73 and room for the v.
  std::vector<std::string> tooLong = Chars(rest + "xyz");
  std::vector<std::string> tooLongThenBack = tooLong;
  tooLongThenBack.insert(tooLongThenBack.end(), {keys::kBackspace, "v"});
  const LineCase cases[] = {
      {"plain", Chars("Bob"), false, "Bob", "Name? Bob   "},
      {"backspace removes the last and wipes its cell",
       {"a", "b", keys::kBackspace, "c"},
       false,
       "ac",
       "Name? ac    "},
      {"backspace on nothing leaves the prompt",
       {keys::kBackspace, keys::kBackspace, "x"},
       false,
       "x",
       "Name? x  "},
      {"only printable keys are taken",
       {"a", keys::kEscape, keys::kUp, "\t", std::string(1, '\0'), "\x7f", "~", " "},
       true,
       "a~ ",
       "Name? a~   "},
      {"spaces trimmed", Chars("  Ann Lee  "), false, "Ann Lee", "Name?   Ann Lee    "},
      {"as typed keeps spaces, commas and quotes", Chars(" a, \"b\" "), true, " a, \"b\" ",
       "Name?  a, \"b\" "},
      {"no further than the end of the row", tooLong, true, rest, "Name? " + rest},
      {"room again after a backspace", tooLongThenBack, true, std::string(73, 'w') + "v",
       "Name? " + std::string(73, 'w') + "v"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    for (const std::string& k : c.typed) h.backend.Type(k);
    h.backend.Type(keys::kEnter);
    h.platform.video.Locate(5, 1);
    std::string got;
    ASSERT_EQ(h.Run([&](Game& g) { got = g.keyboard.ReadLine("Name? ", c.asTyped); }),
              Ended::kReturned);
    EXPECT_EQ(got, c.result);
    // The echo is compared apart from the result because trimming touches only the latter: "  Ann
    // Lee  " stays on the screen with its spaces though "Ann Lee" is returned.
    EXPECT_EQ(h.Row(5, 1, static_cast<int>(c.shown.size())), c.shown);
    // A full row must not spill over into the next one.
    EXPECT_EQ(h.Row(6), std::string(80, ' '));
    // Keys that are refused must still be taken from the script, and Enter must be the last one
    // used.
    EXPECT_TRUE(h.backend.ScriptDone());
  }
}

// Columns 70 to 80 are 11 cells, so of the 20 letters a to k are kept and the rest dropped. The
// empty prompt takes no cell.
TEST(Keyboard, ReadLineFromColumnSeventyTakesElevenCharacters) {
  // On the last row too, where the cursor cannot move on to a next one.
  for (const int row : {5, 30}) {
    SCOPED_TRACE(row);
    Harness h;
    h.backend.TypeText("abcdefghijklmnopqrst\r");
    h.platform.video.Locate(row, 70);
    std::string got;
    ASSERT_EQ(h.Run([&](Game& g) { got = g.keyboard.ReadLine("", true); }), Ended::kReturned);
    EXPECT_EQ(got, "abcdefghijk");
    EXPECT_EQ(h.Row(row), std::string(69, ' ') + "abcdefghijk");
    if (row < 30) {
      EXPECT_EQ(h.Row(row + 1), std::string(80, ' '));
    }
  }
}

TEST(Keyboard, InLineEntryOnlyWhileReadLineWaits) {
  Harness h;
  h.backend.TypeText("a\r");
  h.backend.Type("b");
  std::vector<bool> seen;
  // Called at each press, before the waiting code has dealt with the key. That is why Enter still
  // counts as line entry, while "b", which comes during WaitKey, does not.
  h.platform.keyboard.onPress = [&](const std::string&) {
    seen.push_back(h.platform.keyboard.InLineEntry());
  };
  ASSERT_EQ(h.Run([](Game& g) {
    g.keyboard.ReadLine("", true);
    WaitKey(g);
  }),
            Ended::kReturned);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(h.platform.keyboard.InLineEntry());
}

TEST(Keyboard, ReadLineEchoesInTheTextColourAndLeavesTheCursorAfterIt) {
  Harness h;
  h.backend.TypeText("hi");
  h.backend.Type(keys::kEnter);
  h.platform.video.SetTextColour(12);
  h.platform.video.Locate(7, 10);
  ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine(">", false); }), Ended::kReturned);
  // The prompt takes column 10, so "hi" stands in 11 and 12 and the cursor ends in 13.
  EXPECT_EQ(h.CellColour(7, 11), 12);
  EXPECT_EQ(h.CellColour(7, 12), 12);
  EXPECT_EQ(h.platform.video.CursorRow(), 7);
  EXPECT_EQ(h.platform.video.CursorColumn(), 13);
}

TEST(Keyboard, ReadLineBackspaceFindsACharacterOnThePreviousRow) {
  Harness h;
  h.backend.TypeText("ab");
  h.backend.Type(keys::kBackspace);
  h.backend.Type(keys::kBackspace);
  h.backend.Type(keys::kEnter);
  // The prompt takes column 79 and "a" the row's last cell; "b" finds no room. The first Backspace
  // must wipe column 80 of row 3, not a cell of row 4, and the second must leave the prompt alone.
  h.platform.video.Locate(3, 79);
  ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("?", true); }), Ended::kReturned);
  EXPECT_EQ(h.Row(3, 79, 2), "? ");
  EXPECT_EQ(h.Row(4, 1, 2), "  ");
  EXPECT_EQ(h.platform.video.CursorRow(), 3);
  EXPECT_EQ(h.platform.video.CursorColumn(), 80);
}

// The cells whose two bottom pixel rows are all of `colour`: where the entry's cursor is.
using Cells = std::vector<std::pair<int, int>>;
// Rows and columns count from 1 and a cell is 8 by 16 pixels: cell (5, 3) is checked at x 16 to
// 23, y 78 and 79. One pixel of another colour rules the cell out.
Cells UnderlinedCells(const Video& v, int colour) {
  Cells cells;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      bool all = true;
      for (int y = 16 * row - 2; y < 16 * row && all; ++y) {
        for (int x = 8 * (column - 1); x < 8 * column && all; ++x) all = v.GetPixel(x, y) == colour;
      }
      if (all) cells.emplace_back(row, column);
    }
  }
  return cells;
}

// A key and the modelled time, in seconds, at which the script presses it.
struct Timed {
  double at;
  std::string key;
};

// The times in `seen` must rise, as the watch callback works through them in order. An empty Cells
// means that no cursor may show.
struct CursorCase {
  const char* what;
  int row;  // where the entry starts, with the prompt "> "
  int column;
  std::vector<Timed> keys;
  std::vector<std::pair<double, Cells>> seen;  // where the cursor is at these times
};

TEST(Keyboard, ReadLineCursorStandsInTheCellAfterTheText) {
  const double blink = Keyboard::kCursorBlink;
  // The samples are taken 0.1 s after the start or a key, so the cursor's first "on" spell must
  // last longer than that.
  ASSERT_GT(blink, 0.2);
  ASSERT_LT(blink, 0.25);
  std::vector<Timed> fill;
  // From column 69 the prompt takes 69 and 70, and these nine letters 71 to 79, which leaves the
  // cursor in column 80. The "j" then fills that cell and no place is left for a cursor.
  for (const char c : std::string("abcdefghi")) fill.push_back({1.0, std::string(1, c)});
  fill.push_back({2.0, "j"});
  fill.push_back({3.0, "k"});  // dropped: the row is full
  fill.push_back({4.0, keys::kBackspace});
  fill.push_back({5.0, keys::kEnter});
  const CursorCase cases[] = {
      {"after the prompt, each character and Backspace",
       5,
       1,
       {{1.0, "a"}, {2.0, "b"}, {3.0, keys::kBackspace}, {4.0, keys::kEnter}},
       {{0.1, {{5, 3}}}, {1.1, {{5, 4}}}, {2.1, {{5, 5}}}, {3.1, {{5, 4}}}}},
      {"none on a full row, back after Backspace",
       5,
       69,
       fill,
       {{0.1, {{5, 71}}}, {1.1, {{5, 80}}}, {2.1, {}}, {3.1, {}}, {4.1, {{5, 80}}}}},
      {"on the last row",
       30,
       1,
       {{1.0, "x"}, {2.0, keys::kEnter}},
       {{0.1, {{30, 3}}}, {1.1, {{30, 4}}}}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    for (const Timed& k : c.keys) h.backend.TypeAt(k.at, k.key);
    h.platform.video.SetTextColour(12);
    h.platform.video.Locate(c.row, c.column);
    std::size_t next = 0;
    std::vector<Cells> got;
    h.backend.watch = [&](double model, const Platform& p) {
      // Takes the first picture at or after each listed time, one a call; the bound on `next`
      // stops it after the last.
      if (next < c.seen.size() && model >= c.seen[next].first) {
        got.push_back(UnderlinedCells(p.video, 12));
        ++next;
      }
    };
    ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("> ", true); }), Ended::kReturned);
    ASSERT_EQ(got.size(), c.seen.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.seen[i].second) << "at " << c.seen[i].first;
    }
    // Enter must take the cursor off the screen.
    EXPECT_EQ(UnderlinedCells(h.platform.video, 12), Cells{});
  }
}

TEST(Keyboard, ReadLineCursorBlinksOnTheModelledClockAndStartsOnWhenItMoves) {
  const double blink = Keyboard::kCursorBlink;
  Harness h;
  // The cursor goes off after one blink, at most 0.25 s, and would come on again after two, at
  // least 0.4 s. A key at 0.3 therefore shows that typing turns it on at once and starts the blink
  // anew.
  h.backend.TypeAt(0.3, "a");  // while it is off
  h.backend.TypeAt(1.0, keys::kEnter);
  h.platform.video.Locate(5, 1);
  // Each change of what is underlined, and when the program handed over the time after it.
  std::vector<std::pair<double, Cells>> changes;
  h.backend.watch = [&](double model, const Platform& p) {
    Cells now = UnderlinedCells(p.video, 15);
    // Keeps a picture only when its cells differ from the last kept, so the list holds changes and
    // not calls.
    if (changes.empty() || changes.back().second != now) changes.emplace_back(model, now);
  };
  ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("", false); }), Ended::kReturned);
  const std::pair<double, Cells> expected[] = {
      {0, {{5, 1}}},
      {blink, {}},
      {0.3, {{5, 2}}},
      {0.3 + blink, {}},
      {0.3 + 2 * blink, {{5, 2}}},
      {0.3 + 3 * blink, {}},
  };
  // Enter at 1.0 adds no change: the cursor has been off since 0.3 + 3 * blink.
  ASSERT_EQ(changes.size(), std::size(expected));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes[i].second, expected[i].second);
    // Seen at the next hand-over of time, a few milliseconds on at most.
    EXPECT_GE(changes[i].first, expected[i].first - 1e-9);
    EXPECT_LT(changes[i].first, expected[i].first + 0.005);
  }
}

// Where two surfaces first differ, "" when they are the same.
std::string FirstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
  // One byte a pixel, row after row: at a width of 640, index 645 is the pixel (5, 1).
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      // Appended, not concatenated: GCC 12 sees an overlap there that is not (-Wrestrict).
      std::string where = "(";
      where.append(std::to_string(i % kScreenWidth)).append(", ");
      where.append(std::to_string(i / kScreenWidth)).append("): ");
      where.append(std::to_string(a[i])).append(" instead of ").append(std::to_string(b[i]));
      return where;
    }
  }
  return a.size() == b.size() ? "" : "sizes differ";
}

struct PictureCase {
  const char* what;
  int column;
  std::vector<Timed> keys;
  std::string text;  // what text alone leaves after the prompt
};

// Runs the entry on one screen and prints the same text on another, then compares every pixel. A
// cursor that did not put back what it covered would show up as a difference.
TEST(Keyboard, ReadLineLeavesThePictureTextAloneWouldLeave) {
  const double blink = Keyboard::kCursorBlink;
  std::vector<Timed> full;
  for (const char c : std::string("0123456789")) full.push_back({0.1, std::string(1, c)});
  full.push_back({0.2, "z"});
  full.push_back({0.3, keys::kEnter});
  const PictureCase cases[] = {
      {"Enter while the cursor is on", 1, {{0.1, "a"}, {0.2, "b"}, {0.3, keys::kEnter}}, "ab"},
      {"Enter while it is off", 1, {{0.1, "a"}, {0.1 + 1.5 * blink, keys::kEnter}}, "a"},
      {"Backspace and typing over, while it blinks",
       1,
       {{0.1, "a"}, {0.5, "b"}, {0.9, keys::kBackspace}, {1.3, "c"}, {1.9, keys::kEnter}},
       "ac"},
      {"a full row", 69, full, "0123456789"},
  };
  // The entry's row lies in a drawn area: the cell after the text holds pixels of its own.
  const auto draw = [](Video& v) {
    // Pixel rows 48 to 111 are text rows 4 to 7, so the entry in row 5 has colour 9 and not black
    // around it.
    v.FillBox(0, 48, 639, 111, 9);
    v.DrawLine(0, 48, 639, 111, 3);
    v.SetPixel(600, 300, 10);  // the graphics cursor, for a path after the entry
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    for (const Timed& k : c.keys) h.backend.TypeAt(k.at, k.key);
    draw(h.platform.video);
    h.platform.video.Locate(5, c.column);
    ASSERT_EQ(h.Run([](Game& g) {
      g.keyboard.ReadLine("> ", true);
      // The path starts at the graphics cursor, so it lands elsewhere than in the second picture
      // if the entry moved that cursor.
      g.video.DrawPath({PathMove::Draw(Direction::kDown, 20)});
    }),
              Ended::kReturned);

    Harness text;
    draw(text.platform.video);
    text.platform.video.PrintAt(5, c.column, "> " + c.text, false);
    text.platform.video.DrawPath({PathMove::Draw(Direction::kDown, 20)});
    EXPECT_EQ(FirstDifference(h.Pixels(), text.Pixels()), "");
  }
}

TEST(Keyboard, ReadLineWithoutEnterEndsWithTheScript) {
  Harness h;
  // Without Enter the entry goes on waiting, so the run has to end from outside, and the result
  // tells this from a normal return.
  h.backend.waitBound = 2;
  h.backend.TypeText("abc");
  EXPECT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("", false); }), Ended::kScriptEnded);
}

}  // namespace
}  // namespace kelmo
