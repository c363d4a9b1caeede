#include "store/top_ten_file.h"

#include <utility>

#include "store/line_limit.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

// A number line's value; one that the table could not write back on one line is damage and
// reads as 0, like a line without a number.
double TableNumber(TextReader& in) {
  const double v = in.ReadNumber().value_or(0);
  return WritesOnOneLine(v) ? v : 0;
}

}  // namespace

void ParseTopTen(GameState& s, TextReader& in) {
  for (int i = 1; i <= kTopTenPlaces + 2; ++i) {
    s.topNames[i].clear();
    s.topScores[i] = 0;
    s.topLevels[i] = 0;
  }
  for (int i = 1; i <= kTopTenPlaces; ++i) {
    s.topNames[i] = in.ReadItem().value_or("");
    // A damaged line keeps what the table shows of it; the places after it are read on.
    if (s.topNames[i].size() > kLongestFileLine) s.topNames[i].resize(kTopTenNameLength);
    s.topScores[i] = TableNumber(in);
    s.topLevels[i] = TableNumber(in);
  }
}

TopTenRead ReadTopTen(Game& g) {
  std::optional<TextReader> in = g.files.OpenRead(kTopTenFile);
  TextReader none({});
  const TopTenRead result = in                            ? TopTenRead::kRead
                            : g.files.Exists(kTopTenFile) ? TopTenRead::kUnreadable
                                                          : TopTenRead::kMissing;
  ParseTopTen(g.s, in ? *in : none);
  return result;
}

TextWriter FormatTopTen(const GameState& s) {
  TextWriter w;
  for (int i = 1; i <= kTopTenPlaces; ++i) {
    w.WriteLine(s.topNames[i]);
    w.WriteNumber(s.topScores[i]);
    w.WriteNumber(s.topLevels[i]);
  }
  return w;
}

TextWriter ErasedTopTen() {
  TextWriter w;
  for (int i = 1; i <= kTopTenPlaces; ++i) {
    w.WriteLine(" ");
    w.WriteNumber(0);
    w.WriteNumber(0);
  }
  return w;
}

int InsertCandidate(GameState& s) {
  const PlayerRecord& player = s.Player();
  int i = kTopTenPlaces + 1;
  s.topNames[i].clear();
  s.topScores[i] = player.score;
  s.topLevels[i] = player.level;
  // At equal scores the older entry keeps the better place.
  while (i != 1 && s.topScores[i] > s.topScores[i - 1]) {
    s.topNames[12] = std::move(s.topNames[i]);
    s.topScores[12] = s.topScores[i];
    s.topLevels[12] = s.topLevels[i];
    s.topNames[i] = std::move(s.topNames[i - 1]);
    s.topScores[i] = s.topScores[i - 1];
    s.topLevels[i] = s.topLevels[i - 1];
    s.topNames[i - 1] = std::move(s.topNames[12]);
    s.topScores[i - 1] = s.topScores[12];
    s.topLevels[i - 1] = s.topLevels[12];
    --i;
  }
  return i;
}

}  // namespace kelmo
