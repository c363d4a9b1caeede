#pragma once
// Small files of the game's two kinds, written out by hand so that the tests do not lean on
// the code that writes them.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "state/game_state.h"

namespace kelmo::test {

// A game saved part-way, with the difficulty fields of `difficulty`.
inline PlayerRecord SavedPlayer(int level, int wins, int lives, int score, int difficulty) {
  PlayerRecord r;
  r.level = level;
  r.wins = wins;
  r.winStreak = wins;
  r.lives = lives;
  r.score = score;
  r.difficulty = difficulty;
  r.scoreFactor = difficulty - 0.5;
  r.streakTime = 13 - difficulty;
  r.timeCap = 75 - 5 * difficulty;
  return r;
}

inline std::string Line(const std::string& text) { return text + "\r\n"; }

// A number line's text for whole numbers and halves: " 3 ", "-12 ", " 4.5 ", " .5 ".
inline std::string Num(double v) {
  std::string out = v < 0 ? "-" : " ";
  const double a = std::fabs(v);
  const long whole = static_cast<long>(a);
  if (a == static_cast<double>(whole)) return out + std::to_string(whole) + " ";
  return out + (whole == 0 ? "" : std::to_string(whole)) + ".5 ";
}

struct Place {
  std::string name;
  int score = 0;
  int level = 0;
};

// The top-ten file: the places given, then erased ones up to ten.
inline std::string TopTenText(std::vector<Place> places) {
  while (places.size() < 10) places.push_back({" ", 0, 0});
  std::string out;
  for (const Place& p : places) out += Line(p.name) + Line(Num(p.score)) + Line(Num(p.level));
  return out;
}

inline std::string ErasedTopTenText() { return TopTenText({}); }

// A player with a different value in every slot that loads as it is (the challenge flags
// alternate, the difficulty values are those of one difficulty), a scoreFactor with a half.
inline PlayerRecord SamplePlayer(int seed) {
  PlayerRecord r;
  for (int n = 1; n <= kPlayerSlots; ++n) r.SetSlot(n, seed * 100 + n);
  r.heldTime = seed + 5;
  for (int theme = 9; theme <= 16; ++theme) r.ChallengeDone(theme) = (seed + theme) % 2;
  r.difficulty = seed % 9 + 1;
  r.scoreFactor = r.difficulty - 0.5;
  r.streakTime = 13 - r.difficulty;
  r.timeCap = 75 - 5 * r.difficulty;
  return r;
}

inline std::string RecordText(const std::string& description, const PlayerRecord& r) {
  std::string out = Line(description);
  for (int n = 1; n <= kPlayerSlots; ++n) out += Line(Num(r.Slot(n)));
  return out;
}

using Saved = std::pair<std::string, PlayerRecord>;

inline std::string SavedGamesText(const std::vector<Saved>& games) {
  std::string out = Line(Num(static_cast<double>(games.size())));
  for (const auto& [description, record] : games) out += RecordText(description, record);
  return out;
}

// Games "Game 1" .. "Game n", each with SamplePlayer(k).
inline std::vector<Saved> SampleGames(int n) {
  std::vector<Saved> games;
  for (int k = 1; k <= n; ++k) games.emplace_back("Game " + std::to_string(k), SamplePlayer(k));
  return games;
}

inline int LineCount(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) n += text[i] == '\r' && text[i + 1] == '\n';
  return n;
}

}  // namespace kelmo::test
