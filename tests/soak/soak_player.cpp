/*
 * Plays the game through its own screen. The back end's watch hook calls Look with the modelled
 * time; Look classifies the screen when the video version moves, counts what it shows, and once
 * the program seems to wait for input asks Choose for keys and schedules them on the back end.
 * Nearly every decision draws from one generator, so adding, removing or reordering a draw changes
 * what a given seed plays. The owner sets phase, levelSerial and the two time limits and resets
 * the per-level flags; with failAfter left at 0, the first look past time 0 throws a Fault.
 */
#include "tests/soak/soak_player.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"
#include "tests/support/scripted_player.h"

namespace kelmo::soak {

std::atomic<std::uint64_t> heartbeat{0};

// Adds field by field, so a new member of Counts needs its own line here or it drops out of the
// totals.
void Counts::Add(const Counts& c) {
  runs += c.runs;
  games += c.games;
  practiceGames += c.practiceGames;
  twoPlayerGames += c.twoPlayerGames;
  fromSavedGames += c.fromSavedGames;
  levels += c.levels;
  wins += c.wins;
  losses += c.losses;
  for (std::size_t t = 0; t < stages.size(); ++t) {
    stages[t] += c.stages[t];
    stagesWon[t] += c.stagesWon[t];
  }
  bonusStages += c.bonusStages;
  bonusesCollected += c.bonusesCollected;
  passageways += c.passageways;
  passagewaysHit += c.passagewaysHit;
  heartsSpent += c.heartsSpent;
  saves += c.saves;
  topTenEntries += c.topTenEntries;
  keys += c.keys;
  modelledSeconds += c.modelledSeconds;
}

// Sums all 17 slots, including those below theme 9, so a count put there by mistake would show in
// the total.
long Counts::Stages() const {
  long n = 0;
  for (const long s : stages) n += s;
  return n;
}

namespace {

using test::Aim;
using test::Meet;

// Everything the game takes from the keyboard somewhere.
const std::vector<std::string>& AllKeys() {
  // Built once, at the first call. AnyKey picks by index, so the order of this list is part of
  // what a seed reproduces.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> k;
    for (const char c : std::string_view("abcdehnpqrsyABCDEHNPQRSY0123456789 ,\"'x-.")) {
      k.emplace_back(1, c);
    }
    for (const std::string& s : {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kCentre,
                                 keys::kEnter, keys::kEscape, keys::kBackspace}) {
      k.push_back(s);
    }
    return k;
  }();
  return all;
}

// Names and descriptions as players type them: spaces, commas, quotation marks, too long ones.
const std::vector<std::string> kTexts = {
    "",
    "Ann",
    "Bo",
    "x",
    "  spaced  out  ",
    "a,b,c",
    "\"quoted\"",
    "O'Neil, \"Ace\"",
    "fifteen chars!!",
    "sixteen chars!!!",
    "Level 40, \"hearts\" kept, before the bonus box",
    "   ",
    "level 79,, ready",
    "a description that runs on well past forty characters, and on",
};

// Keys that only run a level's stop again: the bonusBox toggles at each.
const std::vector<std::pair<std::string, int>> kRerunKeys = {
    {"x", 3}, {",", 1}, {"\"", 1}, {keys::kEscape, 1}, {keys::kEnter, 1}, {"5", 1}};

// The window of a challenge stage, away from the grey that kills and the purple that throws
// the snake anywhere.
Meet AtStageWindow(int colour, int, int) {
  // Every colour not named here, the background apart or not, is reported as kStop; only colour 2
  // is worth steering to.
  if (colour == 2) return Meet::kGoal;
  return colour == 5 || colour == 8 ? Meet::kAvoid : Meet::kStop;
}

// Backwards Land asks for the arrow opposite to the way wanted.
std::string Reversed(const std::string& arrow) {
  // A key that is not one of the four arrows comes back unchanged.
  if (arrow == keys::kUp) return keys::kDown;
  if (arrow == keys::kDown) return keys::kUp;
  if (arrow == keys::kLeft) return keys::kRight;
  if (arrow == keys::kRight) return keys::kLeft;
  return arrow;
}

// The names are matched to Kind by position only: a kind added or moved in the enum needs the same
// change here, or the trace and fault texts name the wrong screen. It takes an int because Kind is
// private to SoakPlayer.
const char* KindNameOf(int k) {
  static const char* const names[] = {
      "other",     "title",       "utility", "clear top ten", "game type", "difficulty",
      "confirm",   "browser",     "delete?", "continue",      "status",    "heart option",
      "any key",   "quit?",       "again?",  "game over",     "save?",     "save choice",
      "save over", "description", "name",    "go on?",        "level",     "passageway",
      "bonus",     "challenge"};
  return names[k];
}

// Compares exactly as many cells as the text has characters, so leading blanks in the text must be
// blank on the screen too.
bool At(const Video& v, int row, int column, std::string_view text) {
  return v.RowText(row, column, static_cast<int>(text.size())) == text;
}

}  // namespace

const char* SoakPlayer::KindName(Kind k) { return KindNameOf(static_cast<int>(k)); }

// The hook captures this, so the player must stay at one address for as long as it is installed;
// that is why copying is deleted. The harness and the counts are held by reference and must
// outlive the player.
SoakPlayer::SoakPlayer(test::Harness& h, std::uint64_t seed, Counts& counts)
    : h_(h), counts_(counts), rng_(seed) {
  skill_ = std::uniform_real_distribution<double>(0.35, 0.95)(rng_);
  // Some players hammer the keyboard while the snake runs, up to a full queue.
  typeAhead_ = std::array<double, 4>{0.0003, 0.0003, 0.003, 0.03}[Below(4)];
  // The player watches the clock itself; the harness's bound would end long levels.
  h.backend.waitBound = 1e9;
  h.backend.watch = [this](double model, const Platform&) { Look(model); };
}

// Without this the back end would go on calling into a destroyed player.
SoakPlayer::~SoakPlayer() { h_.backend.watch = nullptr; }

// Draws a number below the sum of the weights and walks the list, taking each weight off until the
// number falls inside one. With y 3, Y 1, n 4 the sum is 8; a draw of 3 is not below 3, becomes 0,
// and picks Y. The weights must add up to at least 1, or the range of the draw is invalid.
std::string SoakPlayer::Pick(const std::vector<std::pair<std::string, int>>& weighted) {
  int total = 0;
  for (const auto& w : weighted) total += w.second;
  int r = std::uniform_int_distribution<int>(0, total - 1)(rng_);
  for (const auto& [key, weight] : weighted) {
    if (r < weight) return key;
    r -= weight;
  }
  // Not reached while the weights are positive, since the draw is below their sum.
  return weighted.back().first;
}

std::string SoakPlayer::AnyKey() { return AllKeys()[Below(AllKeys().size())]; }

// Each direction comes up 4 times in 17, the centre key once.
std::string SoakPlayer::Arrow() {
  return Pick(
      {{keys::kUp, 4}, {keys::kDown, 4}, {keys::kLeft, 4}, {keys::kRight, 4}, {keys::kCentre, 1}});
}

double SoakPlayer::Hesitation() {
  std::uniform_real_distribution<double> u(0, 1);
  const double r = u(rng_);
  if (WrappingUp() || r < 0.7) return u(rng_) * 0.15;
  if (r < 0.95) return 0.15 + u(rng_) * 1.5;
  return 1.5 + u(rng_) * 5;
}

void SoakPlayer::Look(double model) {
  // Relaxed order is enough, as no other data is handed over through this counter.
  heartbeat.fetch_add(1, std::memory_order_relaxed);
  // Set before anything else is decided, because WrappingUp compares this time with wrapUpAfter.
  model_ = model;
  const Video& v = h_.platform.video;
  // This check comes before the screen is classified, so the fault names the kind found at an
  // earlier look, while the head, the pixel ahead and the rows are read now. The limit is shown in
  // whole minutes: 5400 seconds reads as 90.
  if (model > failAfter) {
    const GameState& s = h_.g.s;
    std::string rows;
    for (int row = 26; row <= 29; ++row) rows += "\n    |" + v.RowText(row) + "|";
    throw Fault{"the run went on past " + std::to_string(static_cast<int>(failAfter / 60)) +
                " modelled minutes, on the screen of " + KindName(kind_) + " with the head at " +
                std::to_string(s.headX) + "," + std::to_string(s.headY) + " going " +
                std::to_string(s.stepX) + "," + std::to_string(s.stepY) + " towards colour " +
                std::to_string(v.GetPixel(s.headX + s.stepX, s.headY + s.stepY)) +
                ", script done " + std::to_string(h_.backend.ScriptDone()) + ", keys queued " +
                std::to_string(h_.platform.keyboard.Queued()) + ", palette 14 " +
                std::to_string(v.CurrentPalette()[14].r) + rows};
  }
  // The screen is classified only when its version moves. Classify also reads phase, so a new
  // phase takes effect at the next change of the screen, not at once.
  const bool changed = v.Version() != version_;
  if (changed) {
    version_ = v.Version();
    changedAt_ = model;
    kind_ = Classify(v);
    Observe(kind_, v);
  }
  const GameState& s = h_.g.s;
  // Compared with the last look before the stored values are overwritten; the other order would
  // make every look seem to be a standstill.
  const bool sameHead = s.headX == lastHeadX_ && s.headY == lastHeadY_ && s.stepX == lastStepX_ &&
                        s.stepY == lastStepY_;
  lastHeadX_ = s.headX;
  lastHeadY_ = s.headY;
  lastStepX_ = s.stepX;
  lastStepY_ = s.stepY;
  const bool inRun = kind_ == Kind::kLevel || kind_ == Kind::kPassage || kind_ == Kind::kBonus ||
                     kind_ == Kind::kChallenge;
  // Colour 0 one step ahead means the snake can move on. A stop is recognised by both signs
  // together: the head unchanged since the last look and something other than 0 in front of it.
  const bool aheadFree = v.GetPixel(s.headX + s.stepX, s.headY + s.stepY) == 0;
  Keyboard& keyboard = h_.platform.keyboard;
  // Now and then a key pressed while the snake runs: taken at the next stop, or dropped when
  // the queue is full.
  if (kind_ == Kind::kLevel && aheadFree && Maybe(typeAhead_)) {
    keyboard.Press(Maybe(0.7) ? Arrow() : AnyKey());
    ++counts_.keys;
  }
  // One answer at a time: nothing new is chosen until the keys already scheduled have been
  // delivered.
  if (!h_.backend.ScriptDone()) return;
  // A key waiting in the queue does not end a wait for a key press (the pause, the questions
  // that Sleep): after a while without a change the player presses another.
  if (keyboard.Queued() != 0 && model - changedAt_ < 2) return;
  if (inRun) {
    // Menus have no snake to watch, so there the sign of waiting is a look at which the screen has
    // not changed, with room left in the key queue.
    if (!sameHead || aheadFree) return;  // running, or not yet waiting at the stop
  } else if (changed || keyboard.Queued() >= Keyboard::kQueueCapacity) {
    return;  // the program is still drawing
  }
  std::vector<std::string> typed = Choose(kind_, v);
  if (typed.empty()) return;
  counts_.keys += static_cast<long>(typed.size());
  if (trace) {
    std::string shown;
    for (const std::string& k : typed) {
      for (const char c : k) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes outside printable ASCII are shown as a backslash and their decimal value, so byte
        // 13 appears as \13. The unsigned cast keeps bytes above 127 from turning negative.
        shown += u >= 32 && u < 127 ? std::string(1, c) : "\\" + std::to_string(u);
      }
      shown += ' ';
    }
    std::fprintf(stderr, "%10.3f  %-18s level %2d  %s\n", model, KindName(kind_), s.Player().level,
                 shown.c_str());
  }
  // Only the first key carries a time, the present plus a hesitation; the rest of a typed line is
  // queued behind it in order.
  h_.backend.TypeAt(model + Hesitation(), typed.front());
  for (std::size_t i = 1; i < typed.size(); ++i) h_.backend.Type(typed[i]);
}

// The first match wins, so the order of the tests is part of the logic: a question drawn over a
// menu has to be tested before the menu whose heading may still be visible, and the snake's
// screens come after the prompts.
SoakPlayer::Kind SoakPlayer::Classify(const Video& v) const {
  if (At(v, 17, 31, "Select Game Option")) return Kind::kTitle;
  if (At(v, 26, 14, "Are you sure you want to erase the Top Ten?")) return Kind::kClearTopTen;
  if (At(v, 17, 29, "Select Utility Option")) return Kind::kUtility;
  // The difficulty screen is drawn over the game-type menu, whose row 19 it rewrites.
  if (At(v, 19, 27, "  Select Difficulty Level")) {
    return At(v, 25, 24, "Input desired difficulty:") ? Kind::kDifficulty
                                                      : Kind::kConfirmDifficulty;
  }
  if (At(v, 19, 27, "     Select Game Type")) return Kind::kGameType;
  // This heading is shared by all the saved-game screens, which are told apart by their prompts.
  // The delete question on row 29 goes first, so it wins even if the list's prompt is still on row
  // 22.
  if (At(v, 6, 35, "SAVED GAMES")) {
    if (At(v, 29, 15, "Are you sure you want to delete this game?")) return Kind::kDeleteQuestion;
    if (At(v, 22, 21, "Select an option below:")) return Kind::kSaveChoice;
    if (At(v, 21, 21, "Enter a description for your game:")) return Kind::kDescription;
    if (At(v, 22, 21, "the game you wish to save over")) return Kind::kSaveOver;
    if (At(v, 22, 21, "the game you wish to play")) return Kind::kBrowser;
    return Kind::kOther;
  }
  if (At(v, 29, 30, "Spacebar - Continue")) return Kind::kContinuePrompt;
  if (At(v, 25, 31, "Enter your name: ")) return Kind::kName;
  if (At(v, 27, 16, "Would you like to continue your game?")) return Kind::kContinueQuestion;
  if (At(v, 27, 18, "Would you like to save your game?")) return Kind::kSaveQuestion;
  if (At(v, 28, 23, "Do you want to play again? (y or n)")) return Kind::kPlayAgain;
  if (At(v, 21, 34, "Game  Status")) return Kind::kGameStatus;
  if (At(v, 26, 5, "Select Heart Option:")) return Kind::kHeartOption;
  if (At(v, 29, 15, "Are you sure you want to quit the game?")) return Kind::kQuitQuestion;
  // The prompt is looked for at two columns, 24 and 25, and either counts.
  if (At(v, 29, 24, "Press any key...") || At(v, 29, 25, "Press any key...")) {
    return Kind::kPressAnyKey;
  }
  if (At(v, 4, 35, "GAME  OVER")) return Kind::kGameOver;
  if (phase == Phase::kPlay && test::InPlay(v)) return Kind::kLevel;
  // The timed runs share this panel, and the missing Level label sets them apart from a normal
  // level. The phase then separates a challenge from the other two, and the Bonus label on row 27
  // separates the bonus stage from the passageway.
  if (At(v, 26, 1, "Time to beat:") && !At(v, 26, 63, "Level:")) {
    if (phase == Phase::kSetUp) return Kind::kChallenge;
    if (phase == Phase::kPlay) return At(v, 27, 63, "Bonus:") ? Kind::kBonus : Kind::kPassage;
  }
  return Kind::kOther;
}

// Runs at each change of the screen. Saves and names count when their screen is entered, so
// leaving the name screen for another kind and coming back counts twice. Passageways and bonus
// stages count through flags that the turn operations reset, hence at most once per level however
// often the screen changes.
void SoakPlayer::Observe(Kind kind, const Video& v) {
  const bool entered = kind != lastCounted_;
  lastCounted_ = kind;
  switch (kind) {
    case Kind::kDescription:
      if (entered) ++counts_.saves;
      break;
    case Kind::kName:
      if (entered) ++counts_.topTenEntries;
      break;
    case Kind::kPassage:
      if (!passagewaySeen) ++counts_.passageways;
      passagewaySeen = true;
      // The flag is only ever set here, so the result is kept after the text has gone from the
      // screen.
      if (At(v, 28, 27, "You lose!!")) passagewayLost = true;
      break;
    case Kind::kBonus:
      if (!bonusStageSeen) ++counts_.bonusStages;
      bonusStageSeen = true;
      break;
    case Kind::kChallenge:
      if (At(v, 27, 27, "YOU WIN!!")) stageWonSeen = true;
      break;
    default: break;
  }
}

// Falls back on a random key when WayTo finds no route, so the list is never empty and the run
// does not stall. Only a route that was found is reversed.
std::vector<std::string> SoakPlayer::Steered(const Video& v, const test::Aim& aim, bool backwards) {
  const GameState& s = h_.g.s;
  const std::optional<std::string> way = test::WayTo(v, s.headX, s.headY, aim);
  if (!way) return {Maybe(0.8) ? Arrow() : AnyKey()};
  return {backwards ? Reversed(*way) : *way};
}

// A chain of chances in which the first that succeeds decides: quit when time is up, a stray key,
// the bonusBox, a heart, the window, and last a broad random draw. Moving a step changes how often
// all the later ones are reached.
std::vector<std::string> SoakPlayer::AtLevelStop(const Video& v) {
  const GameState& s = h_.g.s;
  const PlayerRecord& p = s.Player();
  if (WrappingUp()) return {Maybe(0.5) ? "q" : "Q"};
  if (Maybe(0.06)) return {AnyKey()};
  if (p.level > 32 && s.gameMode != kPracticeMode) {
    if (test::BonusBoxShown(v)) {
      // Remembers the level in which the box was seen, so that a later stop in the same level with
      // the box hidden is worth running again.
      boxLevel_ = levelSerial;
      if (Maybe(0.95)) {
        // With no route to the box, the choice goes on to the steps below.
        if (const auto way = test::WayTo(v, s.headX, s.headY, test::AtBonusBox)) return {*way};
      }
    } else if (boxLevel_ == levelSerial && Maybe(0.8)) {
      return {Pick(kRerunKeys)};  // the stop again, which shows the box again
    }
  }
  if (p.hearts > 0 && Maybe(0.1)) return {Maybe(0.8) ? "h" : "H"};
  // Better players head for the window more often. If it cannot be reached, the draw mixes arrows,
  // 8 parts in 12, with c and h.
  if (Maybe(skill_)) {
    if (const auto way = test::WayTo(v, s.headX, s.headY, test::AtWindow)) return {*way};
    return {Pick({{keys::kUp, 2},
                  {keys::kDown, 2},
                  {keys::kLeft, 2},
                  {keys::kRight, 2},
                  {"c", 2},
                  {"C", 1},
                  {"h", 1}})};
  }
  // Arrows take 32 parts of 46 here; q has a single part, so that most levels are not cut short by
  // quitting.
  return {Pick({{keys::kUp, 8},
                {keys::kDown, 8},
                {keys::kLeft, 8},
                {keys::kRight, 8},
                {keys::kCentre, 2},
                {"p", 1},
                {"P", 1},
                {"s", 2},
                {"S", 1},
                {"h", 1},
                {"H", 1},
                {"c", 1},
                {"C", 1},
                {"q", 1},
                {"x", 1},
                {keys::kEnter, 1}})};
}

// Returns a whole line at once, one key per character, and always ends it with Enter. While
// wrapping up, or when the text is empty, Enter may be all there is.
std::vector<std::string> SoakPlayer::Text(bool name) {
  if (WrappingUp()) return {keys::kEnter};
  std::string text = kTexts[Below(kTexts.size())];
  // A name over 15 characters is cut to a random length from 0 to 15 in 70% of cases; the others
  // are typed at full length to try the limit.
  if (name && text.size() > 15 && Maybe(0.7)) text.resize(Below(16));
  std::vector<std::string> typed;
  for (const char c : text) {
    typed.emplace_back(1, c);
    if (Maybe(0.04)) {
      // Rubs the character out and types it again, which exercises editing while still aiming at
      // the same text.
      typed.push_back(keys::kBackspace);
      typed.emplace_back(1, c);
    }
    if (Maybe(0.02)) typed.push_back(Maybe(0.5) ? keys::kEscape : Arrow());
  }
  typed.push_back(keys::kEnter);
  return typed;
}

// Most kinds have two answers: a weighted draw for normal play, and a fixed key once time is up
// that declines more play or leaves the screen, such as q at a level, y at the quit question, n at
// play again and e at the title.
std::vector<std::string> SoakPlayer::Choose(Kind kind, const Video& v) {
  const bool wrap = WrappingUp();
  const auto any = [this]() -> std::vector<std::string> {
    // AnyKey() runs while the list is being built, so it uses up a draw even when another entry is
    // picked. The same holds for Arrow() in the lists below.
    return {Pick({{" ", 6}, {keys::kEnter, 1}, {AnyKey(), 3}})};
  };
  // Now and then any key at all, wherever the player is.
  if (!wrap && kind != Kind::kDescription && kind != Kind::kName && Maybe(0.07)) {
    return {AnyKey()};
  }
  switch (kind) {
    case Kind::kTitle:
      if (wrap) return {"e"};
      // Quitting ends the run: rarely before its time.
      if (Maybe(0.004)) return {Maybe(0.5) ? "e" : "E"};
      return {Pick({{"a", 30},
                    {"A", 5},
                    {"b", 12},
                    {"B", 2},
                    {"c", 5},
                    {"C", 1},
                    {"d", 6},
                    {"D", 2},
                    {"x", 2},
                    {keys::kEnter, 1}})};
    case Kind::kUtility:
      if (wrap) return {"b"};
      return {Pick({{"a", 3},
                    {"A", 1},
                    {"b", 5},
                    {"B", 1},
                    {"c", 4},
                    {"C", 1},
                    {"d", 1},
                    {keys::kEscape, 1}})};
    case Kind::kClearTopTen:
      if (wrap) return {"n"};
      return {Pick({{"y", 2}, {"Y", 1}, {"n", 4}, {"N", 1}, {keys::kEscape, 1}, {"x", 1}})};
    case Kind::kGameType:
      if (wrap) return {"c"};
      return {Pick({{"a", 4}, {"A", 1}, {"b", 10}, {"B", 2}, {"c", 1}, {"C", 1}, {"x", 1}})};
    case Kind::kDifficulty:
      if (wrap) return {"5"};
      return {Pick({{"1", 3},
                    {"2", 3},
                    {"3", 3},
                    {"4", 3},
                    {"5", 3},
                    {"6", 3},
                    {"7", 3},
                    {"8", 3},
                    {"9", 3},
                    {"0", 1},
                    {"x", 1},
                    {keys::kEnter, 1},
                    {Arrow(), 1}})};
    case Kind::kConfirmDifficulty:
      if (wrap) return {"y"};
      return {Pick({{"y", 6}, {"Y", 2}, {" ", 2}, {keys::kEnter, 2}, {"n", 2}, {"N", 1}})};
    case Kind::kBrowser:
      if (wrap) return {"r"};
      return {Pick({{keys::kUp, 3},
                    {keys::kDown, 4},
                    {"p", 8},
                    {"P", 2},
                    {"d", 1},
                    {"D", 1},
                    {"r", 1},
                    {"R", 1},
                    {"x", 1}})};
    case Kind::kDeleteQuestion:
      if (wrap) return {"n"};
      return {Pick({{"y", 1}, {"Y", 1}, {"n", 3}, {"N", 1}, {"x", 1}})};
    case Kind::kHeartOption:
      if (wrap) return {"1"};
      return {Pick({{"2", 7}, {"1", 3}, {"x", 1}, {keys::kEscape, 1}})};
    case Kind::kPressAnyKey:
      if (wrap) return {"q"};
      return {Pick({{" ", 10}, {keys::kEnter, 2}, {"q", 1}, {"Q", 1}, {Arrow(), 1}})};
    case Kind::kQuitQuestion:
      if (wrap) return {"y"};
      return {Pick({{"y", 3}, {"Y", 1}, {"n", 4}, {"N", 1}, {"x", 1}})};
    case Kind::kPlayAgain:
      if (wrap) return {"n"};
      return {Pick({{"y", 8}, {"Y", 1}, {"N", 1}, {"n", 1}, {"x", 1}})};
    case Kind::kSaveQuestion:
      if (wrap) return {"n"};
      return {Pick({{"y", 4}, {"Y", 1}, {"n", 3}, {"N", 1}, {"x", 1}, {keys::kEnter, 1}})};
    // Drawn the same way while wrapping up, since the screens for saving over and for the
    // description then answer with Enter.
    case Kind::kSaveChoice: return {Pick({{"a", 4}, {"A", 1}, {"b", 3}, {"B", 1}, {"x", 1}})};
    case Kind::kSaveOver:
      if (wrap) return {keys::kEnter};
      return {Pick({{keys::kUp, 2}, {keys::kDown, 3}, {keys::kEnter, 3}, {" ", 1}, {"x", 1}})};
    case Kind::kDescription: return Text(false);
    case Kind::kName: return Text(true);
    case Kind::kContinueQuestion:
      if (wrap) return {"n"};
      return {Pick({{"y", 8}, {"Y", 2}, {keys::kEnter, 2}, {"n", 1}, {"N", 1}})};
    case Kind::kLevel: return AtLevelStop(v);
    case Kind::kPassage:
      // While wrapping up the snake is always steered, as reaching a number is the way to finish;
      // otherwise 15% of the stops get a random key.
      if (wrap || Maybe(0.85)) return Steered(v, test::AtAnyNumber(3, 11), false);
      return {Maybe(0.7) ? Arrow() : AnyKey()};
    case Kind::kBonus:
      if (wrap || Maybe(0.85)) return Steered(v, test::AtAnyNumber(3, 9), false);
      return {Maybe(0.7) ? Arrow() : AnyKey()};
    case Kind::kChallenge:
      // Theme 13 is the one stage where the arrows work the wrong way round, so the route found is
      // reversed for it.
      if (wrap || Maybe(skill_)) return Steered(v, AtStageWindow, h_.g.s.stageTheme == 13);
      return {Maybe(0.7) ? Arrow() : AnyKey()};
    // These screens have no wrap-up answer of their own: the draw favours the spacebar, 6 parts in
    // 10, and is repeated at later looks while the screen stands.
    case Kind::kContinuePrompt:
    case Kind::kGameStatus:
    case Kind::kGameOver:
    case Kind::kOther: return any();
  }
  return any();
}

}  // namespace kelmo::soak
