/*
 * Saves the current player's game over one of the listed games or as a new one. SaveGame takes the
 * y or n, lists the games, settles a target slot, then has the description typed. Rewrite reads
 * the file afresh and writes it only if it still agrees with the list. The typed text travels from
 * step to step in gameDescriptions, and each wait overwrites lastKey.
 */
#include "store/save_dialogue.h"
#include "state/key_letter.h"

#include <string>

#include "state/waiting.h"
#include "store/file_failure.h"
#include "store/saved_games.h"
#include "store/saved_games_file.h"

namespace kelmo {

namespace {

void PrintDescription(Game& g, int k, int colour) {
  g.video.SetTextColour(colour);
  // Game 1 lands on row 8 and game 10 on row 17.
  g.video.PrintAt(7 + k, 21, ListedDescription(g.s, k));
}

// The list screen; returns listedCount.
int ShowList(Game& g) {
  Video& v = g.video;
  v.ClearScreen();
  v.DrawBox(144, 79, 496, 280, 14);
  v.DrawLine(144, 96, 496, 96, 14);
  v.PrintAt(6, 35, "SAVED GAMES");
  v.DrawBox(144, 312, 496, 436, 14);
  v.SetTextColour(14);
  // A failed read gives 0, so the dialogue goes on as with an empty list.
  const int listed = ReadSavedGameList(g);
  for (int k = 1; k <= listed; ++k) PrintDescription(g, k, 14);
  return listed;
}

// "Save as a new game" or "Save over existing game"; true for the second.
bool ChooseNewOrOver(Game& g, bool full) {
  for (;;) {
    g.video.PrintAt(22, 21, "Select an option below:");
    g.video.PrintAt(24, 26, "- Save as a new game");
    g.video.PrintAt(25, 26, "- Save over existing game");
    PrintKeyLetters(g.video, {{24, 24, "A"}, {25, 24, "B"}});
    WaitLastKey(g);
    const std::string& key = g.s.lastKey;
    // With the list full, A is ignored and the menu is drawn again.
    if ((key == "A" || key == "a") && !full) return false;
    if (key == "B" || key == "b") return true;
  }
}

// Moves the highlight with Up and Down; any other key picks the highlighted game.
int ChooseGameToSaveOver(Game& g, int listed) {
  g.video.PrintAt(21, 21, "Use the UP/DOWN arrow keys to highlight");
  g.video.PrintAt(22, 21, "the game you wish to save over, then   ");
  g.video.PrintAt(23, 21, "press any key to save your game.       ");
  g.video.PrintAt(24, 21, std::string(39, ' '));
  g.video.PrintAt(25, 21, std::string(39, ' '));
  int highlighted = 1;
  g.video.SetTextColour(12);
  // With nothing listed, 1 is still returned; that equals listed + 1, so the game is added as the
  // first.
  if (listed >= 1) PrintDescription(g, 1, 12);
  for (;;) {
    WaitLastKey(g);
    int next = highlighted;
    if (g.s.lastKey == keys::kUp) {
      if (highlighted > 1) next = highlighted - 1;
    } else if (g.s.lastKey == keys::kDown) {
      if (highlighted < listed) next = highlighted + 1;
    } else {
      return highlighted;
    }
    // At either end of the list the highlight stays put and nothing is redrawn.
    if (next != highlighted) {
      PrintDescription(g, highlighted, 14);
      highlighted = next;
      PrintDescription(g, highlighted, 12);
    }
  }
}

std::string EnterDescription(Game& g) {
  Video& v = g.video;
  v.SetTextColour(14);
  for (int row = 23; row <= 25; ++row) v.PrintAt(row, 21, std::string(39, ' '));
  v.PrintAt(21, 21, "Enter a description for your game:     ");
  // The brackets hold 41 blanks, one more than the 40 characters kept.
  v.PrintAt(22, 20, "[" + std::string(41, ' ') + "]");
  v.SetTextColour(12);
  v.Locate(22, 21);
  std::string text = g.keyboard.ReadLine("", true);
  if (text.size() > kDescriptionLength) text.resize(kDescriptionLength);
  return text;
}

// Reads the file again, decides, and writes the new copy in one step; false when the file
// was left as it was.
bool Rewrite(Game& g, int listed, int target) {
  const SavedGamesFile file = ReadSavedGamesFile(g);
  // The description must already stand in slot target, where SaveGame puts it.
  const SavedGame game = SavedGame::Of(g.s.gameDescriptions[target], g.s.Player());
  const std::optional<std::vector<SavedGame>> games = GamesAfterSave(file, listed, target, game);
  if (!games) return false;
  for (int r = 1; r <= static_cast<int>(games->size()); ++r) {
    g.s.gameDescriptions[r] = (*games)[r - 1].description;
  }
  return g.files.Replace(kSavedGamesFile, kSavedGamesTemp, FormatSavedGames(*games));
}

}  // namespace

void SaveGame(Game& g) {
  g.video.SetTextColour(14);
  g.s.resultFlag = kNoResult;
  WaitLastKey(g);
  const std::string answer = g.s.lastKey;
  bool failed = false;
  // Any key but n or y saves nothing and leaves resultFlag at kNoResult.
  if (IsKey(answer, 'n')) {
    g.s.resultFlag = kSaveDeclined;
  } else if (IsKey(answer, 'y')) {
    const int listed = ShowList(g);
    const int newPosition = listed + 1;
    // Ten listed games give position 11, past the end of gameDescriptions; full keeps that target
    // from being chosen.
    const bool full = newPosition > kSavedGameCapacity;
    if (full) g.video.PrintAt(21, 21, "You cannot save more than 10 games.");
    const int target = ChooseNewOrOver(g, full) ? ChooseGameToSaveOver(g, listed) : newPosition;
    g.s.gameDescriptions[target] = EnterDescription(g);
    failed = !Rewrite(g, listed, target);
  }
  g.video.ClearScreen();
  g.video.SetTextColour(14);
  // Shown last, since clearing the screen would wipe the line.
  if (failed) ShowFileFailure(g, "Could not save the game.");
}

}  // namespace kelmo
