/*
 * Shows the instructions as a fixed run of full-screen pages. The text lives in constant tables of
 * placed lines, and one loop draws them: for each page it clears the screen, draws the frame and
 * title, prints the lines at their own cells and then calls the continue prompt. Nothing is kept
 * between pages, so changing the wording or layout means changing only the tables, within the room
 * the frame leaves.
 */
#include "shell/instructions.h"

#include <span>

#include "state/continue_prompt.h"

namespace kelmo {

namespace {

// Row and column are text cells counted from 1. To keep clear of the frame, a line belongs in rows
// 4 to 29 and must end by column 79: the right edge, at pixel 639, runs through column 80, and
// glyphs are opaque. The 75-character line in row 11 of the last page starts in column 5 and so
// just fits. The text is a literal, so the pointer stays good for the whole run.
struct Line {
  int row;
  int column;
  const char* text;
};

// Some lines end in a space on purpose: it wipes the cell after the last word.
constexpr Line kPage1[] = {
    {5, 3, "OBJECT:"},
    {7, 5, "Your goal in this game is to guide your 'snake' into the white colored"},
    {8, 5, "window at the top of the screen.  You cannot turn the snake until it is"},
    {9, 5, "stopped by hitting an object or a wall.  The snake must reach the white"},
    {10, 5, "window before your time limit is exceeded."},
    {12, 3, "GAME PLAY:"},
    {14, 5, "You begin the game on Level 1 with 10 lives.  If you make it to the"},
    {15, 5, "window before your time runs out, you will proceed to the next level."},
    {16, 5, "If your time runs out, you will be placed back 1 Level and you will lose"},
    {17, 5, "1 life.  When you lose all of your lives, the game is over."},
    {19, 5, "During game play, your snake will begin moving and it will not stop"},
    {20, 5, "until it hits either: (1) a red or colored box (details on later page), "},
    {21, 5, "(2) a wall, (3) it's own tail, or (4) the white window.  Note that the "},
    {22, 5, "snake cannot cross it's own tail.  You must frequently think ahead to"},
    {23, 5, "ensure that you do not trap yourself with your tail or by entering a"},
    {24, 5, "small opening in a block of boxes."},
};

// Wrapped list items carry their indent inside the text: two leading spaces match the width of the
// "- " above, so both lines can share column 10.
constexpr Line kPage2[] = {
    {5, 5, "When you win and you start progressing to higher levels, the following"},
    {6, 5, "features will change to make the game more difficult:"},
    {8, 10, "- the snakes tail will get longer and longer.  At its longest, the"},
    {9, 10, "  tail will be long enough to wrap all the way around the screen."},
    {11, 10, "- the size and number of red boxes will decrease.  This will make"},
    {12, 10, "  it more difficult to hit boxes in front of the white window."},
    {14, 10, "- the white window at the top of the screen will get smaller."},
    {16, 10, "- more and more colored boxes will appear on the screen.  See the"},
    {17, 10, "  details on the next screen for colored box functions."},
    {19, 5, "As you are playing the game, various options are available and are"},
    {20, 5, "displayed at the bottom of the screen.  To activate a function, press"},
    {21, 5, "the highlighted key.  You can Pause or Save the game, Concede the level"},
    {22, 5, "if you get trapped, toggle the Sound, or Quit the game."},
};

// Here the wrapped lines are placed by column instead. A label padded to 11 characters plus "- "
// takes 13 cells, so text that begins in column 8 continues in column 21. A longer label would
// need both numbers changed.
constexpr Line kPage3[] = {
    {5, 5, "As you progress to higher levels, different colored objects will start to"},
    {6, 5, "appear on the screen.  These objects have the following functions:"},
    {8, 8, "Red        - these boxes do nothing, except allow you to turn."},
    {10, 8, "Green      - each time a green box is hit, several more green boxes"},
    {11, 21, "are drawn on the screen."},
    {13, 8, "Blue       - each time a blue box is hit, it increases your allotted"},
    {14, 21, "time by 10 seconds.  The maximum time you can earn is"},
    {15, 21, "based on how many blue boxes exist on the screen."},
    {17, 8, "Grey       - instant loss of the level, if hit."},
    {19, 8, "Purple     - if this box is hit, your snake will continue on at some"},
    {20, 21, "random location on the screen."},
    {22, 8, "Light Blue - each time a light blue cross is hit, the speed of your"},
    {23, 21, "snake will be decreased."},
    {25, 8, "Brown      - each time a brown cross is hit, it causes the game screen"},
    {26, 21, "to be redrawn, and your snake starts again at the bottom."},
};

// Rows left out, such as 11 and 20, are the blank lines between paragraphs; the page was cleared
// first, so they need no entry.
constexpr Line kPage4[] = {
    {5, 5, "Every 10 levels (10, 20, 30, 40...) you are given a chance to play a"},
    {6, 5, "challenge level.  Each challenge level is unique and presents increasingly"},
    {7, 5, "difficult situations.  If you complete the challenge level within the "},
    {8, 5, "allotted time, you are given a bonus.  If you do not complete the level,"},
    {9, 5, "you are NOT penalized.  You will only be given one chance at each"},
    {10, 5, "challenge level."},
    {12, 5, "For every 10,000 points, you will earn a red heart which will be"},
    {13, 5, "displayed under your score.  A heart may be used during game play by"},
    {14, 5, "pressing the 'h' key.  It will give you a choice of either (1) increasing"},
    {15, 5, "your life by 2 lives, or (2) increasing your life by 1 life and entering"},
    {16, 5, "the secret passageway to other levels.  If you enter the secret passageway"},
    {17, 5, "you must then guide your snake to hit the number of the level you want to"},
    {18, 5, "skip to.  If you do not hit a number within the allotted time, you will"},
    {19, 5, "stay at your current level."},
    {21, 5, "There are many other tricks that you can learn by playing.  These will"},
    {22, 5, "not be detailed here, so that you can try and discover them on your own."},
};

// Continuation lines start with four spaces, the width of "1 - ", to line up under the item's
// text.
constexpr Line kPage5[] = {
    {5, 3, "TWO PLAYER GAME, SAVED GAMES, TOP TEN:"},
    {7, 5, "1 - The two player game option can be selected from the main menu.  This"},
    {8, 5, "    will cause players 1 and 2 to alternate playing levels."},
    {10, 5, "2 - Games can be saved and subsequently restarted.  To save a game, select"},
    {11, 5, "    save when prompted at the end of every 10 levels.  To restart the game,"},
    {12, 5, "    select the 'Play Saved Game' option after picking a 1 or 2 player game."},
    {14, 5, "3 - The game will automatically keep track of the Top Ten scores.  If"},
    {15, 5, "    you get into the Top Ten, it will ask you for your name and the Top"},
    {16, 5, "    Ten list is then displayed at the end of each game.  You can also"},
    {17, 5, "    view or erase the Top Ten list from the Main Utility Menu."},
};

// The order here is the order shown, and a page missing from this list is never drawn. Spans keep
// each table's own length, from 16 lines on the first page to 10 on the last, so the loop needs no
// end marker.
constexpr std::span<const Line> kPages[] = {kPage1, kPage2, kPage3, kPage4, kPage5};

}  // namespace

// Clearing has to come first, or it would wipe the frame. The title in row 2 covers pixel rows 16
// to 31, between the frame's top at 12 and the rule at 34; text in row 3 would cut through that
// rule. The text colour is left at 14, and the page's lines are then printed in it.
void PageHeader(Game& g) {
  Video& v = g.video;
  v.ClearScreen();
  v.DrawBox(1, 12, 639, 474, 12);
  v.SetTextColour(14);
  v.Locate(2, 31);
  v.PrintText("KELMO INSTRUCTIONS", true);
  v.DrawLine(1, 34, 639, 34, 12);
}

void ShowInstructions(Game& g) {
  Video& v = g.video;
  for (const std::span<const Line> page : kPages) {
    PageHeader(g);
    for (const Line& line : page) {
      // Each line is placed afresh, since the end of the one before leaves the cursor in column 1
      // of the next row, which is seldom where the next line starts.
      v.Locate(line.row, line.column);
      v.PrintText(line.text, true);
    }
    // Comes after the whole page is drawn, because the next pass begins by clearing the screen.
    // The last page gets its prompt too, before control returns to the caller.
    ContinuePrompt(g);
  }
}

}  // namespace kelmo
