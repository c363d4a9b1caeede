#include "shell/difficulty.h"

#include <cctype>
#include <string>

namespace kelmo {

namespace {

// The value of the key's leading digits; 0 when it has none (letters, space, extended keys).
int LeadingNumber(const std::string& key) {
  int value = 0;
  for (const char c : key) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    if (value > 99) break;  // far out of range already
  }
  return value;
}

// Sleeps until a key is pressed, then takes the oldest queued key.
std::string TakeNextKey(Game& g) {
  g.clock.Sleep(0);
  return g.keyboard.PollKey();
}

}  // namespace

void SelectDifficulty(Game& g) {
  Video& v = g.video;
  PlayerRecord& r = g.s.Player();

  // Drawn over the game-type menu of the same player: its frame and player line stay.
  v.FillBox(194, 352, 441, 410, 0);
  v.Locate(17, 27);
  v.PrintText("        PLAYER ", false);
  v.PrintNumber(g.s.currentPlayer, false);
  v.PrintText("    ", true);
  v.Locate(19, 27);
  v.PrintText("  Select Difficulty Level  ", true);
  v.Locate(21, 29);
  v.PrintText("Difficulty:", false);
  v.PrintNumber(r.difficulty, false);
  v.PrintText("  ", true);
  v.Locate(22, 29);
  v.PrintText(std::string(26, ' '), true);
  // Wipe the menu's key letters.
  v.SetTextColour(12);
  v.Locate(21, 27);
  v.PrintText(" ", true);
  v.Locate(22, 27);
  v.PrintText(" ", true);
  v.DrawBox(195, 250, 440, 358, 12);
  v.DrawLine(195, 275, 440, 275, 12);
  v.SetTextColour(14);

  for (;;) {
    v.Locate(25, 24);
    v.PrintText("Input desired difficulty: (1 - 9)", true);
    const int d = LeadingNumber(TakeNextKey(g));
    r.difficulty = d;
    if (d < 1 || d > 9) continue;
    r.scoreFactor = d - 0.5;
    r.streakTime = 10 - d + 3;
    r.timeCap = (10 - d) * 5 + 25;
    v.Locate(21, 40);
    v.PrintNumber(d, true);
    v.Locate(25, 24);
    v.PrintText(std::string(33, ' '), true);
    v.Locate(25, 24);
    v.PrintText("      Is this OK?  (Y or N)      ", true);
    const std::string answer = TakeNextKey(g);
    if (answer != "n" && answer != "N") return;
  }
}

}  // namespace kelmo
