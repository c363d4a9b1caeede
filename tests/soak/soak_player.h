#pragma once
// A player of random keys for the soak: it reads the screen at each hand-over of modelled time
// and, when the program waits, types a key drawn from what that screen accepts (and now and
// then from everything the game accepts), steering the snake to the window, the bonusBox or a
// number often enough for every stage to be reached. It is fixed by its seed.
#include <array>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo::soak {

// What the soak counts over all its runs.
struct Counts {
  long runs = 0;
  long games = 0;  // a game set up at the title screen and played
  long practiceGames = 0;
  long twoPlayerGames = 0;
  long fromSavedGames = 0;  // games in which a player continued a saved game
  long levels = 0;
  long wins = 0;
  long losses = 0;
  std::array<long, 17> stages{};  // by theme 9..16
  std::array<long, 17> stagesWon{};
  long bonusStages = 0;
  long bonusesCollected = 0;
  long passageways = 0;
  long passagewaysHit = 0;  // ended in a number
  long heartsSpent = 0;
  long saves = 0;
  long topTenEntries = 0;
  long keys = 0;
  double modelledSeconds = 0;

  void Add(const Counts& c);
  long Stages() const;
};

// Raised at every look: a watchdog that sees it stand still knows the program spins without
// spending modelled time.
extern std::atomic<std::uint64_t> heartbeat;

// A fault the player saw, with what it was.
struct Fault {
  std::string what;
};

// Where the main loop is: the soak's turn operations set it.
enum class Phase { kTitle, kSetUp, kPlay };

class SoakPlayer {
 public:
  SoakPlayer(test::Harness& h, std::uint64_t seed, Counts& counts);
  SoakPlayer(const SoakPlayer&) = delete;
  SoakPlayer& operator=(const SoakPlayer&) = delete;
  ~SoakPlayer();

  Phase phase = Phase::kTitle;
  int levelSerial = 0;  // raised by the turn operations at each level
  // Per level, reset by the turn operations.
  bool bonusStageSeen = false;
  bool passagewaySeen = false;
  bool passagewayLost = false;
  bool stageWonSeen = false;

  // Modelled seconds after which the player starts to end the run, and after which a run that
  // has not ended is a fault.
  double wrapUpAfter = 0;
  double failAfter = 0;
  // Prints each key typed, with the screen it answers (for a replay).
  bool trace = false;

 private:
  enum class Kind {
    kOther,
    kTitle,
    kUtility,
    kClearTopTen,
    kGameType,
    kDifficulty,
    kConfirmDifficulty,
    kBrowser,
    kDeleteQuestion,
    kContinuePrompt,
    kGameStatus,
    kHeartOption,
    kPressAnyKey,
    kQuitQuestion,
    kPlayAgain,
    kGameOver,
    kSaveQuestion,
    kSaveChoice,
    kSaveOver,
    kDescription,
    kName,
    kContinueQuestion,
    kLevel,      // a normal level's snake
    kPassage,    // the secret passageway
    kBonus,      // the bonus stage
    kChallenge,  // a challenge stage's run
  };

  static const char* KindName(Kind k);
  void Look(double model);
  Kind Classify(const Video& v) const;
  void Observe(Kind kind, const Video& v);
  bool Standing(Kind kind, const Video& v);
  std::vector<std::string> Choose(Kind kind, const Video& v);
  std::vector<std::string> AtLevelStop(const Video& v);
  std::vector<std::string> Steered(const Video& v, const test::Aim& aim, bool backwards);
  std::vector<std::string> Text(bool name);

  bool Maybe(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  std::string Pick(const std::vector<std::pair<std::string, int>>& weighted);
  std::string AnyKey();
  std::string Arrow();
  double Hesitation();
  bool WrappingUp() const { return model_ >= wrapUpAfter; }

  test::Harness& h_;
  Counts& counts_;
  std::mt19937_64 rng_;
  double skill_;      // how often the snake is steered rather than given a random key
  double typeAhead_;  // the chance of a key at each look while the snake runs
  double model_ = 0;
  std::uint64_t version_ = ~0ull;
  double changedAt_ = 0;  // modelled time of the last change of the screen
  Kind kind_ = Kind::kOther;
  Kind lastCounted_ = Kind::kOther;
  // The head at the last look, for telling a stop from a run.
  int lastHeadX_ = -1, lastHeadY_ = -1, lastStepX_ = 0, lastStepY_ = 0;
  std::uint64_t answeredVersion_ = ~0ull;  // the screen the last key was chosen for
  double answeredAt_ = -1;
  int boxLevel_ = -1;  // the serial of the last level a bonusBox was seen in
};

}  // namespace kelmo::soak
