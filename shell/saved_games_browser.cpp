#include "shell/saved_games_browser.h"
#include "state/key_letter.h"

#include <string>

#include "state/waiting.h"
#include "store/saved_games.h"

namespace kelmo {

namespace {

void DrawBrowser(Game& g) {
  Video& v = g.video;
  v.SetTextColour(14);
  v.DrawBox(144, 79, 496, 280, 14);
  v.DrawLine(144, 96, 496, 96, 14);
  v.PrintAt(6, 35, "SAVED GAMES");
  v.DrawBox(144, 312, 496, 436, 14);
  v.PrintAt(21, 21, "Use the UP/DOWN arrow keys to highlight");
  v.PrintAt(22, 21, "the game you wish to play, then press one");
  v.PrintAt(23, 21, "of the following:");
  v.PrintAt(25, 30, "lay Highlighted Game");
  v.PrintAt(26, 30, "elete Game from the List");
  v.PrintAt(27, 30, "eturn to the Game Menu");
  PrintKeyLetters(v, {{25, 29, "P"}, {26, 29, "D"}, {27, 29, "R"}});
}

// Reads and lists the saved games, game 1 highlighted; returns how many there are.
int ListGames(Game& g) {
  Video& v = g.video;
  const int listedCount = ReadSavedGameList(g);
  if (listedCount < 1) {
    v.SetTextColour(12);
    v.PrintAt(8, 21, "There are no saved games");
    g.clock.Sleep(4);  // a key ends it early and stays queued for the browser
    v.SetTextColour(14);
    return listedCount;
  }
  for (int k = 1; k <= listedCount; ++k) {
    v.SetTextColour(k == 1 ? 12 : 14);
    v.PrintAt(7 + k, 21, ListedDescription(g.s, k));
  }
  v.SetTextColour(14);
  return listedCount;
}

// Moves the highlight from game `from` to game `to`; the text colour stays light red.
void MoveHighlight(Game& g, int from, int to) {
  Video& v = g.video;
  v.SetTextColour(14);
  v.PrintAt(7 + from, 21, ListedDescription(g.s, from));
  v.SetTextColour(12);
  v.PrintAt(7 + to, 21, ListedDescription(g.s, to));
}

}  // namespace

BrowserOutcome BrowseSavedGames(Game& g) {
  Video& v = g.video;
  GameState& s = g.s;
  v.ClearScreen();
  for (;;) {  // one pass per drawing of the list
    DrawBrowser(g);
    const int listedCount = ListGames(g);
    int highlighted = 1;
    bool redraw = false;
    while (!redraw) {
      WaitLastKey(g);
      const std::string& key = s.lastKey;
      if (key == keys::kUp) {
        if (highlighted != 1 && listedCount >= 1) {
          MoveHighlight(g, highlighted, highlighted - 1);
          --highlighted;
        }
      } else if (key == keys::kDown) {
        if (highlighted != listedCount && listedCount >= 1) {
          MoveHighlight(g, highlighted, highlighted + 1);
          ++highlighted;
        }
      } else if (IsKey(key, 'p')) {
        if (listedCount <= 0) return BrowserOutcome::kBackToPlayerOne;
        const bool loaded = LoadSavedGame(g, highlighted, s.currentPlayer, listedCount);
        v.ClearScreen();
        if (loaded) return BrowserOutcome::kLoaded;
        redraw = true;  // the list as the file now is
      } else if (IsKey(key, 'd')) {
        v.Locate(29, 15);
        v.PrintText("Are you sure you want to delete this game?  (Y or N)", false);
        WaitLastKey(g);
        if (s.lastKey == "y" || s.lastKey == "Y") {
          if (listedCount <= 0) return BrowserOutcome::kBackToPlayerOne;
          DeleteSavedGame(g, highlighted, listedCount);
          v.ClearScreen();
        } else {
          // Drawn again over the old list, without clearing the screen.
          v.Locate(29, 15);
          v.PrintText(std::string(52, ' '), false);
        }
        redraw = true;
      } else if (IsKey(key, 'r')) {
        return BrowserOutcome::kBackToPlayerOne;
      }
    }
  }
}

}  // namespace kelmo
