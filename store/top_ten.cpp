/*
 * Shows the ten best scores, enters a new one and erases the table. Each operation that needs the
 * table first reads it from the file into the game state, where InsertCandidate moves the current
 * player's score up to its place. Only after the name is typed does TopTenScreen write the table
 * back.
 */
#include "store/top_ten.h"

#include <string>

#include "state/continue_prompt.h"
#include "state/waiting.h"
#include "store/file_failure.h"
#include "store/top_ten_file.h"

namespace kelmo {

namespace {

// Rows count from 1, so 0 holds back no name.
constexpr int kNoPlace = 0;

// The table over whatever is on the screen. The candidate's own name column stays empty,
// and so does a name of exactly one character.
void DrawTable(Game& g, int candidatePlace) {
  Video& v = g.video;
  v.SetTextColour(14);
  v.DrawBox(160, 120, 470, 370, 12);
  v.DrawLine(160, 145, 470, 145, 12);
  v.Locate(9, 26);
  v.PrintText("THE BEST PLAYERS OF ALL TIME", true);
  v.Locate(11, 26);
  v.PrintText("Name          Level   Score", true);
  for (int i = 1; i <= kTopTenPlaces; ++i) {
    if (i != candidatePlace && g.s.topNames[i].size() != 1) {
      v.Locate(i + 12, 25);
      // A damaged file's name is cut to what a name entry allows.
      v.PrintText(g.s.topNames[i].substr(0, kTopTenNameLength), true);
    }
    v.Locate(i + 12, 41);
    v.PrintNumber(g.s.topLevels[i], true);
    v.Locate(i + 12, 47);
    v.PrintNumber(g.s.topScores[i], true);
  }
}

void EnterName(Game& g, int place) {
  Video& v = g.video;
  v.Locate(25, 22);
  v.PrintText("Player", false);
  v.PrintNumber(g.s.currentPlayer, true);
  std::string name;
  // A name over the limit is wiped and asked for again; an empty one is accepted.
  do {
    v.Locate(25, 31);
    v.PrintText(std::string(41, ' '), true);
    v.Locate(25, 31);
    name = g.keyboard.ReadLine("Enter your name: ", false);
  } while (name.size() > kTopTenNameLength);
  g.s.topNames[place] = name;
  v.Locate(25, 22);
  v.PrintText(std::string(59, ' '), true);
  v.Locate(place + 12, 25);
  v.PrintText(name, true);
}

}  // namespace

int TopTenPlace(Game& g) {
  // A table that cannot be read cannot take the score either.
  if (ReadTopTen(g) == TopTenRead::kUnreadable) return kTopTenPlaces + 1;
  // Only the table in memory changes; TopTenScreen reads the file anew, so the score is not
  // entered twice.
  return InsertCandidate(g.s);
}

void TopTenScreen(Game& g) {
  const TopTenRead read = ReadTopTen(g);
  int place = kNoPlace;
  // A score equal to the last one enters nothing: with 500 recorded, 500 stays out and 501 is
  // tried.
  if (read != TopTenRead::kUnreadable &&
      g.s.Player().score > g.s.lastTopTenScore[g.s.currentPlayer]) {
    place = InsertCandidate(g.s);
  }
  DrawTable(g, place);
  if (read == TopTenRead::kUnreadable) {
    ShowFileFailure(g, "Could not read the Top Ten.");
    return;
  }
  // Place 11 means the score did not pass the tenth; the file stays untouched.
  if (place == kNoPlace || place > kTopTenPlaces) return;
  EnterName(g, place);
  // Ten places are written, so an entry pushed down to slot 11 drops out.
  if (!g.files.Replace(kTopTenFile, kTopTenTemp, FormatTopTen(g.s))) {
    ShowFileFailure(g, "Could not update the Top Ten.");
  }
}

void ViewTopTen(Game& g) {
  g.video.ClearScreen();
  const TopTenRead read = ReadTopTen(g);
  DrawTable(g, kNoPlace);
  if (read == TopTenRead::kUnreadable) ShowFileFailure(g, "Could not read the Top Ten.");
  ContinuePrompt(g);
}

void ClearTopTen(Game& g) {
  g.video.Locate(26, 14);
  g.video.PrintText("Are you sure you want to erase the Top Ten?  (y or n)", true);
  WaitLastKey(g);
  if (g.s.lastKey != "y" && g.s.lastKey != "Y") return;
  if (!g.files.Replace(kTopTenFile, kTopTenTemp, ErasedTopTen())) {
    ShowFileFailure(g, "Could not update the Top Ten.");
  }
}

}  // namespace kelmo
