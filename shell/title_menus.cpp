#include "shell/title_menus.h"
#include "state/key_letter.h"

#include <string>

#include "game/reset_player.h"
#include "shell/difficulty.h"
#include "shell/instructions.h"
#include "shell/saved_games_browser.h"
#include "state/waiting.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

// Where a menu sends the player next.
enum class Next {
  kTitle,          // the title screen, shown afresh
  kGameTypeMenus,  // the game-type menu of each player
  kPlay,           // a game is set up: back to the main loop
};

// Whatever the last game left behind is cleared; level and the difficulty slots stay.
void ResetForTitle(GameState& s) {
  s.soundOn = 1;
  s.gameMode = 0;
  for (int p = 1; p <= 2; ++p) {
    for (int n = 2; n <= 16; ++n) s.players[p].SetSlot(n, 0);
  }
  s.lastTopTenScore[1] = 0;
  s.lastTopTenScore[2] = 0;
  s.heartMarks.clear();
}

void DrawTitleScreen(Game& g) {
  Video& v = g.video;
  v.ClearScreen();
  v.SetGraphicsMode();
  v.DrawBox(1, 1, 639, 479, 12);
  v.SetTextColour(14);
  v.PrintAt(6, 36, " KELMO  ");
  v.PrintAt(12, 27, "by ", false);
  v.PrintText(g.s.publisherName, true);
  v.PrintAt(14, 34, "Version  3.0");
  v.PrintAt(29, 19, "Press a letter to choose an option", false);
  v.PrintAt(17, 31, "Select Game Option");
  v.PrintAt(19, 29, "- 1 Player                ");
  v.PrintAt(20, 29, "- 2 Player                ");
  v.PrintAt(21, 29, "- Practice Mode           ");
  v.PrintAt(22, 29, "- Utilities               ");
  v.PrintAt(23, 29, "- Quit                    ");
  PrintKeyLetters(v, {{19, 27, "A"}, {20, 27, "B"}, {21, 27, "C"}, {22, 27, "D"}, {23, 27, "E"}});
  v.DrawBox(195, 250, 440, 374, 12);
  v.DrawLine(195, 275, 440, 275, 12);
}

void DrawUtilityMenu(Game& g) {
  Video& v = g.video;
  v.FillBox(194, 352, 441, 410, 0);
  v.SetTextColour(14);
  v.PrintAt(17, 29, "Select Utility Option");
  v.PrintAt(19, 29, "- Clear Top Ten Scoreboard");
  v.PrintAt(20, 29, "- View Top Ten Scoreboard ");
  v.PrintAt(21, 29, "- Read Game Instructions  ");
  v.PrintAt(22, 27, std::string(28, ' '));  // columns 27 to 54: no main-menu entry is left
  PrintKeyLetters(v, {{19, 27, "A"}, {20, 27, "B"}, {21, 27, "C"}});
  v.DrawBox(195, 250, 440, 358, 12);
  v.DrawLine(195, 275, 440, 275, 12);
}

Next UtilityMenu(Game& g) {
  DrawUtilityMenu(g);
  for (;;) {
    const std::string key = WaitKey(g);
    if (IsKey(key, 'a')) {
      ClearTopTen(g);
      return Next::kTitle;
    }
    if (IsKey(key, 'b')) {
      ViewTopTen(g);
      return Next::kTitle;
    }
    if (IsKey(key, 'c')) {
      ShowInstructions(g);
      return Next::kTitle;
    }
  }
}

Next MainMenu(Game& g) {
  GameState& s = g.s;
  for (;;) {
    FlushKeys(g);  // nothing typed before the menu is taken as a choice
    WaitLastKey(g);
    const std::string& key = s.lastKey;
    if (IsKey(key, 'a')) {
      s.playerCount = 1;
      return Next::kGameTypeMenus;
    }
    if (IsKey(key, 'b')) {
      s.playerCount = 2;
      return Next::kGameTypeMenus;
    }
    if (IsKey(key, 'c')) {
      // Practice: one life on level 1, no difficulty asked; slots 17..30 stay as left.
      s.playerCount = 1;
      s.players[1].level = 1;
      s.players[1].lives = 1;
      s.gameMode = kPracticeMode;
      g.video.ClearScreen();
      return Next::kPlay;
    }
    if (IsKey(key, 'd')) return UtilityMenu(g);
    if (IsKey(key, 'e')) throw ProgramExit{0};
  }
}

void DrawGameTypeMenu(Game& g) {
  Video& v = g.video;
  v.FillBox(194, 352, 441, 410, 0);
  v.SetTextColour(14);
  v.PrintAt(17, 27, "        PLAYER ", false);
  v.PrintNumber(g.s.currentPlayer, false);
  v.PrintText("     ", true);
  v.PrintAt(19, 27, "     Select Game Type      ");
  v.PrintAt(20, 27, std::string(27, ' '));
  v.PrintAt(21, 29, "- New Game              ");
  v.PrintAt(22, 29, "- Continue Saved Game   ");
  v.PrintAt(24, 29, "- Cancel, Return to Menu");
  PrintKeyLetters(v, {{21, 27, "A"}, {22, 27, "B"}, {24, 27, "C"}});
  v.DrawBox(195, 250, 440, 390, 12);
  v.DrawLine(195, 275, 440, 275, 12);
}

// The choice of one player; kGameTypeMenus asks for the menus again from player 1.
Next GameTypeChoice(Game& g) {
  DrawGameTypeMenu(g);
  for (;;) {
    const std::string key = WaitKey(g);
    if (IsKey(key, 'a')) {
      ResetPlayer(g);
      SelectDifficulty(g);
      return Next::kPlay;
    }
    if (IsKey(key, 'b')) {
      return BrowseSavedGames(g) == BrowserOutcome::kLoaded ? Next::kPlay : Next::kGameTypeMenus;
    }
    if (IsKey(key, 'c')) return Next::kTitle;
  }
}

Next GameTypeMenus(Game& g) {
  GameState& s = g.s;
  for (;;) {
    g.video.ClearScreen();
    Next next = Next::kPlay;
    for (s.currentPlayer = 1; s.currentPlayer <= s.playerCount; ++s.currentPlayer) {
      next = GameTypeChoice(g);
      if (next != Next::kPlay) break;
    }
    if (next == Next::kTitle) return Next::kTitle;
    if (next == Next::kPlay) {
      // The loop has run past the last player; the main loop starts its own count.
      s.currentPlayer = s.playerCount;
      g.video.ClearScreen();
      return Next::kPlay;
    }
  }
}

}  // namespace

void RunTitleMenus(Game& g) {
  Next next = Next::kTitle;
  for (;;) {
    if (next == Next::kTitle) {
      ResetForTitle(g.s);
      DrawTitleScreen(g);
      next = MainMenu(g);
    } else if (next == Next::kGameTypeMenus) {
      next = GameTypeMenus(g);
    } else {
      return;
    }
  }
}

}  // namespace kelmo
