/*
 * Runs the instruction pages and the continue prompt on a headless harness and reads text and
 * colours back from the screen. For the pages, ShowPagesWithKeys stops the program on a chosen
 * page, and ExpectedRows builds what that page should show from the kPageLines table. For the
 * prompt, WatchPrompt collects the successive states of row 29 as modelled time passes, and
 * WithGap builds the states to compare them with. SleepsThroughIdle lets the same prompt run on a
 * back end that skips its idle waits, so that the two timings can be compared.
 */
#include "shell/instructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/pace.h"
#include "state/continue_prompt.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

// Rows and columns count screen cells from 1. Leading spaces in the text belong to it, so the
// column is that of its first character, blank or not.
struct PageLine {
  int page;
  int row;
  int column;
  const char* text;
};

// What each page must show, word for word.
const PageLine kPageLines[] = {
    {1, 5, 3, "OBJECT:"},
    {1, 7, 5, "Your goal in this game is to guide your 'snake' into the white colored"},
    {1, 8, 5, "window at the top of the screen.  You cannot turn the snake until it is"},
    {1, 9, 5, "stopped by hitting an object or a wall.  The snake must reach the white"},
    {1, 10, 5, "window before your time limit is exceeded."},
    {1, 12, 3, "GAME PLAY:"},
    {1, 14, 5, "You begin the game on Level 1 with 10 lives.  If you make it to the"},
    {1, 15, 5, "window before your time runs out, you will proceed to the next level."},
    {1, 16, 5, "If your time runs out, you will be placed back 1 Level and you will lose"},
    {1, 17, 5, "1 life.  When you lose all of your lives, the game is over."},
    {1, 19, 5, "During game play, your snake will begin moving and it will not stop"},
    {1, 20, 5, "until it hits either: (1) a red or colored box (details on later page), "},
    {1, 21, 5, "(2) a wall, (3) it's own tail, or (4) the white window.  Note that the "},
    {1, 22, 5, "snake cannot cross it's own tail.  You must frequently think ahead to"},
    {1, 23, 5, "ensure that you do not trap yourself with your tail or by entering a"},
    {1, 24, 5, "small opening in a block of boxes."},
    {2, 5, 5, "When you win and you start progressing to higher levels, the following"},
    {2, 6, 5, "features will change to make the game more difficult:"},
    {2, 8, 10, "- the snakes tail will get longer and longer.  At its longest, the"},
    {2, 9, 10, "  tail will be long enough to wrap all the way around the screen."},
    {2, 11, 10, "- the size and number of red boxes will decrease.  This will make"},
    {2, 12, 10, "  it more difficult to hit boxes in front of the white window."},
    {2, 14, 10, "- the white window at the top of the screen will get smaller."},
    {2, 16, 10, "- more and more colored boxes will appear on the screen.  See the"},
    {2, 17, 10, "  details on the next screen for colored box functions."},
    {2, 19, 5, "As you are playing the game, various options are available and are"},
    {2, 20, 5, "displayed at the bottom of the screen.  To activate a function, press"},
    {2, 21, 5, "the highlighted key.  You can Pause or Save the game, Concede the level"},
    {2, 22, 5, "if you get trapped, toggle the Sound, or Quit the game."},
    {3, 5, 5, "As you progress to higher levels, different colored objects will start to"},
    {3, 6, 5, "appear on the screen.  These objects have the following functions:"},
    {3, 8, 8, "Red        - these boxes do nothing, except allow you to turn."},
    {3, 10, 8, "Green      - each time a green box is hit, several more green boxes"},
    {3, 11, 21, "are drawn on the screen."},
    {3, 13, 8, "Blue       - each time a blue box is hit, it increases your allotted"},
    {3, 14, 21, "time by 10 seconds.  The maximum time you can earn is"},
    {3, 15, 21, "based on how many blue boxes exist on the screen."},
    {3, 17, 8, "Grey       - instant loss of the level, if hit."},
    {3, 19, 8, "Purple     - if this box is hit, your snake will continue on at some"},
    {3, 20, 21, "random location on the screen."},
    {3, 22, 8, "Light Blue - each time a light blue cross is hit, the speed of your"},
    {3, 23, 21, "snake will be decreased."},
    {3, 25, 8, "Brown      - each time a brown cross is hit, it causes the game screen"},
    {3, 26, 21, "to be redrawn, and your snake starts again at the bottom."},
    {4, 5, 5, "Every 10 levels (10, 20, 30, 40...) you are given a chance to play a"},
    {4, 6, 5, "challenge level.  Each challenge level is unique and presents increasingly"},
    {4, 7, 5, "difficult situations.  If you complete the challenge level within the "},
    {4, 8, 5, "allotted time, you are given a bonus.  If you do not complete the level,"},
    {4, 9, 5, "you are NOT penalized.  You will only be given one chance at each"},
    {4, 10, 5, "challenge level."},
    {4, 12, 5, "For every 10,000 points, you will earn a red heart which will be"},
    {4, 13, 5, "displayed under your score.  A heart may be used during game play by"},
    {4, 14, 5, "pressing the 'h' key.  It will give you a choice of either (1) increasing"},
    {4, 15, 5, "your life by 2 lives, or (2) increasing your life by 1 life and entering"},
    {4, 16, 5, "the secret passageway to other levels.  If you enter the secret passageway"},
    {4, 17, 5, "you must then guide your snake to hit the number of the level you want to"},
    {4, 18, 5, "skip to.  If you do not hit a number within the allotted time, you will"},
    {4, 19, 5, "stay at your current level."},
    {4, 21, 5, "There are many other tricks that you can learn by playing.  These will"},
    {4, 22, 5, "not be detailed here, so that you can try and discover them on your own."},
    {5, 7, 5, "1 - The two player game option can be selected from the main menu.  This"},
    {5, 8, 5, "    will cause players 1 and 2 to alternate playing levels."},
    {5, 10, 5, "2 - Games can be saved and subsequently restarted.  To save a game, select"},
    {5, 11, 5, "    save when prompted at the end of every 10 levels.  To restart the game,"},
    {5, 12, 5, "    select the 'Play Saved Game' option after picking a 1 or 2 player game."},
    {5, 14, 5, "3 - The game will automatically keep track of the Top Ten scores.  If"},
    {5, 15, 5, "    you get into the Top Ten, it will ask you for your name and the Top"},
    {5, 16, 5, "    Ten list is then displayed at the end of each game.  You can also"},
    {5, 17, 5, "    view or erase the Top Ten list from the Main Utility Menu."},
};

// Runs the instructions with `keys` typed, one per prompt, until the program waits on.
void ShowPagesWithKeys(Harness& h, int keys) {
  // After the last key the program would wait without end. The bound makes the back end give up,
  // which Run reports as kScriptEnded, with the page still on the screen. No keys leave page 1
  // showing, and four leave page 5.
  h.backend.waitBound = 1;
  for (int k = 0; k < keys; ++k) h.backend.Type(" ");
  ASSERT_EQ(h.Run(ShowInstructions), Ended::kScriptEnded);
}

// Rows 4 to 28 inside the frame, as a page should show them.
std::map<int, std::string> ExpectedRows(int page) {
  std::map<int, std::string> rows;
  // Each row starts as 78 blanks for columns 2 to 79, so a stray character on a row without text
  // also fails the comparison.
  for (int row = 4; row <= 28; ++row) rows[row] = std::string(78, ' ');
  for (const PageLine& l : kPageLines) {
    // Index 0 is column 2, hence the subtraction: "OBJECT:" at column 3 fills indices 1 to 7. As
    // many characters are replaced as are put in, which keeps the row 78 wide.
    if (l.page == page) rows[l.row].replace(l.column - 2, std::string(l.text).size(), l.text);
  }
  return rows;
}

// Each page gets a harness of its own and is reached from the start, so nothing drawn or typed for
// one page carries over to the next.
TEST(Instructions, EveryPageShowsItsLinesInYellowAndNothingElse) {
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    Harness h;
    ShowPagesWithKeys(h, page - 1);
    // The header of every page.
    EXPECT_EQ(h.Row(2, 31, 18), "KELMO INSTRUCTIONS");
    EXPECT_EQ(h.CellColour(2, 31), 14);
    // Sample points of the frame: two opposite corners, the middle of the top and bottom edges,
    // one point on the left edge, and one on the line below the header.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {1, 12}, {639, 474}, {320, 12}, {320, 474}, {1, 300}, {320, 34}}) {
      EXPECT_EQ(h.platform.video.GetPixel(x, y), 12) << x << "," << y;
    }
    for (const auto& [row, text] : ExpectedRows(page)) {
      // kPageLines has no entry for this row, so the comparison would expect blanks where the
      // heading stands.
      if (page == 5 && row == 5) continue;  // the heading, below
      EXPECT_EQ(h.Row(row, 2, 78), text) << "row " << row;
    }
    for (const PageLine& l : kPageLines) {
      if (l.page != page) continue;
      // A blank cell has no glyph to take a colour from, so the check moves to the first character
      // that is not a space. A text at column 5 with four leading spaces is checked at column 9.
      const int first = l.column + static_cast<int>(std::string(l.text).find_first_not_of(' '));
      EXPECT_EQ(h.CellColour(l.row, first), 14) << "row " << l.row;
    }
  }
}

// Covers the row that the page test passes over. The heading must begin in column 3 and end in
// column 40, and columns 41 to 79 must be blank; the test pins its extent and colour without
// spelling out its words.
TEST(Instructions, TheLastPageHasAHeadingOfThirtyEightCharacters) {
  Harness h;
  ShowPagesWithKeys(h, 4);
  const std::string heading = h.Row(5, 3, 38);
  EXPECT_NE(heading.front(), ' ');
  EXPECT_NE(heading.back(), ' ');
  EXPECT_EQ(heading.find('?'), std::string::npos) << heading;
  EXPECT_EQ(h.Row(5, 41, 39), std::string(39, ' '));
  EXPECT_EQ(h.CellColour(5, 3), 14);
}

TEST(Instructions, ReturnsAfterTheFifthPageAndTakesOneKeyPerPage) {
  Harness h;
  for (int k = 0; k < 5; ++k) h.backend.Type("x");
  h.backend.Type("y");  // left for whoever asks next
  EXPECT_EQ(h.Run(ShowInstructions), Ended::kReturned);
  // The sixth key must still be in the script. If some page took two keys, "y" would be used up
  // and this would fail.
  EXPECT_FALSE(h.backend.ScriptDone());
  EXPECT_EQ(h.platform.keyboard.Queued(), 0u);
}

TEST(Instructions, KeysTypedAheadTurnEveryPageAfterOneStep) {
  Harness h;
  // Press puts the keys straight into the keyboard's queue, so all five are there before the first
  // page is drawn. The time limit below is 15 ticks: one step per page takes 10, while a second
  // step on each page would take 20.
  for (int k = 0; k < 5; ++k) h.platform.keyboard.Press("\r");
  EXPECT_EQ(h.Run(ShowInstructions), Ended::kReturned);
  EXPECT_EQ(h.platform.keyboard.Queued(), 0u);
  // Five steps of two ticks each, and a little drawing.
  EXPECT_LT(h.platform.clock.Model(), 5 * 3 / Clock::kTicksPerSecond);
}

// One state of the prompt line as the player sees it while the program waits.
struct PromptState {
  // The modelled time of the watch call that first saw this text, which can be a little later than
  // the change itself.
  double at;
  std::string text;  // columns 22 to 56
};

// A back end on a wall clock that sleeps through each idle wait to its end, as the window
// does when no key comes.
class SleepsThroughIdle : public Backend {
 public:
  explicit SleepsThroughIdle(Backend& inner) : inner_(inner) {}
  double Advance(double model, Platform& p) override {
    const double to = inner_.Advance(model, p);
    // An idle wait with an end is slept through to that end: with an inner time of 1.25 and a wait
    // until 1.5, the result is 1.5. A wait that lasts forever has no end to jump to, so the inner
    // time stands. Taking the larger value keeps the clock from going back when the wait's end has
    // already passed.
    return std::max(to, p.clock.IdleUntil() < Clock::kForever ? p.clock.IdleUntil() : to);
  }
  void WantKey(double model, Platform& p) override { inner_.WantKey(model, p); }
  double ClockOrigin() const override { return inner_.ClockOrigin(); }

 private:
  Backend& inner_;
};

// `sleeping`: on SleepsThroughIdle; `origin`: what the clock reads at the start.
std::vector<PromptState> WatchPrompt(int keysAhead, double forSeconds, bool sleeping = false,
                                     double origin = 0) {
  // A null result adds no wrapper, so the harness runs on its plain scripted back end.
  Harness w(origin, [sleeping](Backend& scripted, const std::filesystem::path&) {
    return sleeping ? std::make_unique<SleepsThroughIdle>(scripted) : nullptr;
  });
  // These keys are in the queue before the prompt starts, unlike the one below, which arrives at
  // its set time and ends a prompt that is still running.
  for (int k = 0; k < keysAhead; ++k) w.platform.keyboard.Press(" ");
  w.backend.TypeAt(forSeconds, " ");
  w.backend.waitBound = 1;
  std::vector<PromptState> seen;
  // Starts at the largest possible value so that the first call doesn't take the picture for one
  // already seen.
  std::uint64_t version = ~0ull;
  w.backend.watch = [&](double model, const Platform& p) {
    // The row is read from the screen only when the picture has changed since the last call.
    if (p.video.Version() == version) return;
    version = p.video.Version();
    const std::string text = w.Row(29, 22, 35);
    // A changed picture need not mean a changed prompt line, so equal neighbours are dropped. A
    // text that comes back after a different one is kept as a new state.
    if (seen.empty() || seen.back().text != text) seen.push_back({model, text});
  };
  EXPECT_EQ(w.Run(ContinuePrompt), Ended::kReturned);
  EXPECT_EQ(w.platform.video.TextColour(), 14);
  return seen;
}

// The prompt line with the gap at 39 - position and 39 + position.
std::string WithGap(int position) {
  // Seven stars, 21 blanks and seven stars make the 35 columns from 22 to 56; an index is the
  // column less 22.
  std::string s = "*******" + std::string(21, ' ') + "*******";
  // The words are 19 characters long and take columns 30 to 48, leaving one blank on each side
  // before the stars.
  s.replace(30 - 22, 19, "Spacebar - Continue");
  // Position 0 stands for the full line with no gap. Position 16 blanks columns 23 and 55, and
  // positions 11 to 17 cover the seven stars of each run from the inside out.
  if (position > 0) {
    s[39 - position - 22] = ' ';
    s[39 + position - 22] = ' ';
  }
  return s;
}

TEST(ContinuePrompt, TheGapTravelsInLingersAtTheEndAndTravelsOut) {
  const std::vector<PromptState> seen = WatchPrompt(0, 3.0);
  // Each step gives two states, the line with its gap and then the full line, so step i is found
  // at 2 * i and 2 * i + 1. The full line in between is also why 11 and 17, which come twice in a
  // row, still show up as separate states.
  const int positions[] = {16, 15, 14, 13, 12, 11, 11, 12, 13, 14, 15, 16, 17, 17, 16};
  ASSERT_GE(seen.size(), 2 * std::size(positions));
  for (std::size_t i = 0; i < std::size(positions); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    EXPECT_EQ(seen[2 * i].text, WithGap(positions[i]));
    EXPECT_EQ(seen[2 * i + 1].text, WithGap(0));
    if (i > 0) {
      // Two clock waits of one tick each per step.
      const double step = seen[2 * i].at - seen[2 * i - 2].at;
      EXPECT_NEAR(step, 2 / Clock::kTicksPerSecond, 0.005);
    }
  }
}

// Its tick waits are idle: a back end may sleep through them, and the player then sees the
// same steps at the same modelled times as on one that does not, at any time of day (the
// clock's readings are floats, coarser late in the day).
TEST(ContinuePrompt, SleptThroughItsStepsComeAtTheSameTimes) {
  // The second origin is 86396, four seconds before the end of a day of 86400. A watch of 2.5
  // seconds ends at 86398.5, so it tests late readings without crossing midnight.
  for (const double origin : {0.0, 86399.0 - 3}) {
    SCOPED_TRACE("clock origin " + std::to_string(origin));
    const std::vector<PromptState> busy = WatchPrompt(0, 2.5, false, origin);
    const std::vector<PromptState> slept = WatchPrompt(0, 2.5, true, origin);
    ASSERT_GE(busy.size(), 30u);
    ASSERT_GE(slept.size(), busy.size() - 2);  // the key may come a step later
    // The last two states of the busy run are left out because the closing key may cut the two
    // runs off at different points. With 30 states, indices 0 to 27 are compared, which the size
    // check above guarantees for both runs.
    for (std::size_t i = 0; i + 2 < busy.size(); ++i) {
      EXPECT_EQ(slept[i].text, busy[i].text) << "step " << i;
      // Seen at the back end's next call after the change: a sync interval apart at most.
      EXPECT_NEAR(slept[i].at, busy[i].at, pace::kSyncInterval + 1e-4) << "step " << i;
    }
  }
}

TEST(ContinuePrompt, StarsInLightRedAndTheWordsInYellow) {
  Harness h;
  h.backend.waitBound = 1;
  ASSERT_EQ(h.Run(ContinuePrompt), Ended::kScriptEnded);
  // The run ends somewhere in the animation: at most one gap in each run of stars.
  const std::string line = h.Row(29, 22, 35);
  bool known = false;
  // Position 0 is the full line, which is what the screen shows if the run stops between two gaps.
  for (int position = 0; position <= 17; ++position) known = known || line == WithGap(position);
  EXPECT_TRUE(known) << line;
  for (int column = 22; column <= 56; ++column) {
    const bool star = line[column - 22] == '*';
    const bool word = column >= 30 && column <= 48 && line[column - 22] != ' ';
    // Blank cells are passed over, whether they are the gap or the spaces between the words, since
    // they have no glyph whose colour could be read.
    if (star || word) {
      EXPECT_EQ(h.CellColour(29, column), star ? 12 : 14) << column;
    }
  }
  // Columns 1 to 21 and 57 to 80 lie on either side of the prompt's 35 columns and must stay
  // blank, so the whole width of 80 is accounted for.
  EXPECT_EQ(h.Row(29, 1, 21), std::string(21, ' '));
  EXPECT_EQ(h.Row(29, 57, 24), std::string(24, ' '));
}

TEST(ContinuePrompt, AKeyQueuedBeforehandEndsItAfterTheFirstStep) {
  // The timed key is set for 100 seconds, far beyond one step, so it must be the queued key that
  // ends the prompt. At most two states fit in: the gap at 16 and the full line after it.
  const std::vector<PromptState> seen = WatchPrompt(1, 100.0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().text, WithGap(16));
  EXPECT_LE(seen.size(), 2u);
}

TEST(ContinuePrompt, AnyKeyEndsItAndIsTaken) {
  const std::string keys[] = {" ",          "q",           "Q",       "7",
                              keys::kEnter, keys::kEscape, keys::kUp, keys::kLeft};
  for (const std::string& key : keys) {
    Harness h;
    h.backend.Type(key);
    // A second key shows that the prompt takes one and no more: it must be neither swallowed nor
    // already queued when the prompt returns.
    h.backend.Type("next");
    EXPECT_EQ(h.Run(ContinuePrompt), Ended::kReturned);
    EXPECT_EQ(h.platform.keyboard.Queued(), 0u);
    EXPECT_EQ(h.platform.keyboard.PollKey(), "");  // delivers "next", returned by the poll after
    EXPECT_EQ(h.platform.keyboard.PollKey(), "next");
  }
}

}  // namespace
}  // namespace kelmo
