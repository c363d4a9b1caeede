// kelmo_killed_saves: saves and rewrites of both files, made through the game's own operations
// in a child process that is killed with SIGKILL at a random moment, round after round in one
// directory. After each kill each file must be exactly the version before or the version after
// the operation under way, and the next save and name entry must go through and write what
// they should: whatever a kill leaves (a temporary file half made, or whole and not renamed)
// must never cost the player a file. A run is fixed by its seed: a round killed at a file
// operation (the count of the fault hook) comes again exactly, one killed after a delay on the
// wall clock nearly.
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo::killed {
namespace {

using test::Place;
using test::Saved;

constexpr int kOpsPerRound = 12;
// The operations of a round consult the fault hook about 100 times: a kill drawn up to here
// lands in any of them, and now and then after the last.
constexpr int kMostHookCalls = 110;
// A kill on the wall clock comes within this many microseconds of the child's start: within
// its operations, which take about 0.6 ms each here (longer under the sanitizers).
constexpr long kMostDelayMicroseconds = 8000;

// What both files hold after the operations so far, in the tests' own writing of them.
struct Contents {
  std::vector<Saved> games;
  std::vector<Place> places;  // ten, as the file holds them

  std::string SavedGamesText() const { return test::SavedGamesText(games); }
  std::string TopTenText() const { return test::TopTenText(places); }
};

enum class Kind { kSaveNew, kSaveOver, kDelete, kNameEntry, kErase };

struct Op {
  explicit Op(Kind k) : kind(k) {}
  Kind kind;
  int game = 0;      // saved over or deleted
  int listed = 0;    // games listed when it starts
  std::string text;  // the description or the name typed
  PlayerRecord player;
};

Contents After(Contents c, const Op& op) {
  switch (op.kind) {
    case Kind::kSaveNew: c.games.emplace_back(op.text, op.player); break;
    case Kind::kSaveOver:
      c.games[static_cast<std::size_t>(op.game - 1)] = {op.text, op.player};
      break;
    case Kind::kDelete: c.games.erase(c.games.begin() + (op.game - 1)); break;
    case Kind::kNameEntry:
      // The table as read (an erased place's name is empty), the new score above them all.
      for (Place& p : c.places) {
        const std::size_t first = p.name.find_first_not_of(' ');
        p.name.erase(0, first == std::string::npos ? p.name.size() : first);
      }
      c.places.insert(c.places.begin(), Place{op.text, op.player.score, op.player.level});
      c.places.resize(10);
      break;
    case Kind::kErase: c.places.assign(10, Place{" ", 0, 0}); break;
  }
  return c;
}

class Ops {
 public:
  explicit Ops(std::uint64_t seed) : seed_(seed) {}

  // Each round draws from a generator of its own, so that its kill comes at the same moment
  // in every run of the seed, whatever the kills before it left.
  void StartRound(int round) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed_), static_cast<std::uint32_t>(seed_ >> 32),
                      static_cast<std::uint32_t>(round)};
    rng_.seed(seq);
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Text(int most, const std::string& from) {
    std::string text(static_cast<std::size_t>(Below(most + 1)), ' ');
    for (char& ch : text) ch = from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
    return text;
  }

  // A save: over a game when the file is full or now and then, else as a new game.
  Op Save(const Contents& c) {
    Op op(Kind::kSaveNew);
    op.listed = static_cast<int>(c.games.size());
    if (op.listed == kSavedGameCapacity || (op.listed > 0 && Below(3) == 0)) {
      op.kind = Kind::kSaveOver;
      op.game = Below(op.listed) + 1;
    }
    op.text = Text(40, "abcdefghij KLMNOP 0123456789 ,\"'");
    op.player = test::SamplePlayer(Below(60) + 1);
    return op;
  }

  Op NameEntry() {
    Op op(Kind::kNameEntry);
    op.text = Text(15, "abcdefghijKLMNOPQRST");
    op.player.score = ++entries_ * 1000 + Below(1000);  // above every score before it
    op.player.level = Below(80) + 1;
    return op;
  }

  // The n-th operation: the two files by turns, each growing and shrinking by turns.
  Op Next(const Contents& c, long n) {
    const bool grow = n / 2 % 2 == 0;
    if (n % 2 == 0) {
      if (grow || c.games.empty()) return Save(c);
      Op op(Kind::kDelete);
      op.listed = static_cast<int>(c.games.size());
      op.game = Below(op.listed) + 1;
      return op;
    }
    return grow ? NameEntry() : Op(Kind::kErase);
  }

 private:
  std::uint64_t seed_;
  std::mt19937_64 rng_;
  int entries_ = 0;
};

// Runs `op` through the game; false when it did not go through.
bool Perform(test::Harness& h, const Op& op) {
  h.g.video.ClearScreen();
  GameState& s = h.g.s;
  s.currentPlayer = 1;
  s.players[1] = op.player;
  s.lastTopTenScore[1] = 0;
  Headless& keys = h.backend;
  std::function<void(Game&)> run;
  switch (op.kind) {
    case Kind::kSaveNew:
    case Kind::kSaveOver:
      keys.Type("y");
      keys.Type(op.kind == Kind::kSaveNew ? "A" : "B");
      if (op.kind == Kind::kSaveOver) {
        for (int k = 1; k < op.game; ++k) keys.Type(keys::kDown);
        keys.Type("x");
      }
      keys.TypeText(op.text + "\r");
      run = SaveGame;
      break;
    case Kind::kDelete: run = [&op](Game& g) { DeleteSavedGame(g, op.game, op.listed); }; break;
    case Kind::kNameEntry:
      keys.TypeText(op.text + "\r");
      run = TopTenScreen;
      break;
    case Kind::kErase:
      keys.Type("y");
      run = ClearTopTen;
      break;
  }
  return h.Run(run) == test::Ended::kReturned && keys.ScriptDone() &&
         h.Row(30) == std::string(80, ' ');
}

// How far the child got, in memory it shares with the parent.
struct Progress {
  std::atomic<int> begun{0};   // the operation under way (1-based), or the last one
  std::atomic<int> done{0};    // the last one that returned
  std::atomic<int> failed{0};  // the one that did not go through
};

// The child: the round's operations, until it is killed; at file operation `killAt` it kills
// itself, and after the last with a kill at a file operation it does so too.
[[noreturn]] void Child(test::Harness& h, const std::vector<Op>& ops, Progress& progress,
                        int killAt, int readyFd, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  int calls = 0;
  h.platform.files.failWhen = nullptr;
  if (killAt > 0) {
    h.platform.files.failWhen = [&calls, killAt](FileOp, std::string_view) {
      if (++calls == killAt) ::raise(SIGKILL);
      return false;
    };
  }
  const char ready = 'r';
  if (::write(readyFd, &ready, 1) != 1) ::_exit(1);
  ::close(readyFd);
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    progress.begun = n;
    if (!Perform(h, ops[i])) {
      progress.failed = n;
      break;
    }
    progress.done = n;
  }
  if (killAt > 0 || progress.failed != 0) ::raise(SIGKILL);
  for (;;) ::pause();  // until the parent's kill
}

struct Failure {
  std::string what;
};

// Which of the two versions `text` is; fails when it is neither (or not the one it must be).
const Contents& Match(const std::string& text, const Contents& before, const Contents& after,
                      bool mustBeAfter, const char* file,
                      std::string (Contents::*written)() const) {
  if (text == (after.*written)()) return after;
  if (!mustBeAfter && text == (before.*written)()) return before;
  throw Failure{std::string(file) + " is " + std::to_string(text.size()) +
                " bytes, neither version of the operation under way (" +
                std::to_string((before.*written)().size()) + " or " +
                std::to_string((after.*written)().size()) + " bytes)"};
}

struct Counts {
  int atFileOperation = 0, afterDelay = 0;
  int old = 0, renewed = 0;  // the file the operation under way rewrote, as the kill left it
  int tempsLeft = 0;         // temporary files a kill left behind
};

// One child killed, the files checked, and the next save made; `how` tells how it was killed.
void Round(test::Harness& h, Ops& ops, Contents& now, long& opIndex, Progress& progress,
           Counts& counts, std::string& how) {
  // The moment first: it does not depend on what the rounds before left.
  const bool atFileOperation = ops.Below(2) == 0;
  const int killAt = atFileOperation ? ops.Below(kMostHookCalls) + 1 : 0;
  const long delay = atFileOperation ? 0 : ops.Below(static_cast<int>(kMostDelayMicroseconds) + 1);
  std::vector<Op> roundOps;
  std::vector<Contents> states{now};
  for (int i = 0; i < kOpsPerRound; ++i) {
    roundOps.push_back(ops.Next(states.back(), opIndex++));
    states.push_back(After(states.back(), roundOps.back()));
  }
  how = atFileOperation ? "killed at file operation " + std::to_string(killAt)
                        : "killed " + std::to_string(delay) + " us after its start";
  (atFileOperation ? counts.atFileOperation : counts.afterDelay)++;

  progress.begun = 0;
  progress.done = 0;
  progress.failed = 0;
  int ready[2];
  if (::pipe(ready) != 0) throw Failure{"no pipe"};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw Failure{"no fork"};
  if (pid == 0) {
    ::close(ready[0]);
    Child(h, roundOps, progress, killAt, ready[1], parent);
  }
  ::close(ready[1]);
  char c = 0;
  while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  if (!atFileOperation) {
    timespec t{0, delay * 1000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    throw Failure{"the child ended otherwise (status " + std::to_string(status) + ")"};
  }
  if (progress.failed != 0) {
    throw Failure{"operation " + std::to_string(progress.failed.load()) +
                  " of the round did not go through"};
  }

  const int k = progress.begun;
  const bool finished = progress.done == k;
  const Contents& before = states[static_cast<std::size_t>(k > 0 ? k - 1 : 0)];
  const Contents& after = states[static_cast<std::size_t>(k)];
  for (const char* temp : {kSavedGamesTemp, kTopTenTemp}) counts.tempsLeft += h.FileExists(temp);
  Contents left;
  left.games = Match(h.FileText(kSavedGamesFile), before, after, finished, kSavedGamesFile,
                     &Contents::SavedGamesText)
                   .games;
  left.places =
      Match(h.FileText(kTopTenFile), before, after, finished, kTopTenFile, &Contents::TopTenText)
          .places;
  const bool old =
      left.SavedGamesText() != after.SavedGamesText() || left.TopTenText() != after.TopTenText();
  (old ? counts.old : counts.renewed)++;

  // The next save and name entry, here, over whatever the kill left.
  for (const Op& op : {ops.Save(left), ops.NameEntry()}) {
    if (!Perform(h, op)) throw Failure{"the next save or name entry after the kill was refused"};
    left = After(left, op);
  }
  if (h.FileText(kSavedGamesFile) != left.SavedGamesText()) {
    throw Failure{"the next save wrote another tolva.fil than it should"};
  }
  if (h.FileText(kTopTenFile) != left.TopTenText()) {
    throw Failure{"the next name entry wrote another tolvatt.dat than it should"};
  }
  for (const char* temp : {kSavedGamesTemp, kTopTenTemp}) {
    if (h.FileExists(temp)) throw Failure{std::string(temp) + " is left after the next save"};
  }
  now = left;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kelmo_killed_saves [--seed S] [--rounds N]\n"
               "  --seed S    the run of seed S (default 1)\n"
               "  --rounds N  N rounds, each a child killed (default 100)\n");
  return 2;
}

int Main(int argc, char** argv) {
  std::uint64_t seed = 1;
  int rounds = 100;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--seed") {
      seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--rounds") {
      rounds = std::atoi(value);
    } else {
      return Usage();
    }
  }
  if (rounds < 1) return Usage();

  void* shared =
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 1;
  Progress& progress = *new (shared) Progress;

  test::Harness h;
  Ops ops(seed);
  Contents now{test::SampleGames(5), std::vector<Place>(10, Place{" ", 0, 0})};
  h.WriteFile(kSavedGamesFile, now.SavedGamesText());
  h.WriteFile(kTopTenFile, now.TopTenText());
  long opIndex = 0;
  Counts counts;
  for (int round = 1; round <= rounds; ++round) {
    std::string how;
    try {
      ops.StartRound(round);
      Round(h, ops, now, opIndex, progress, counts, how);
    } catch (const Failure& f) {
      std::fprintf(stderr,
                   "kelmo_killed_saves: FAILED at seed %llu, round %d (%s): %s\n"
                   "  again: kelmo_killed_saves --seed %llu --rounds %d\n",
                   static_cast<unsigned long long>(seed), round, how.c_str(), f.what.c_str(),
                   static_cast<unsigned long long>(seed), round);
      return 1;
    }
  }
  std::printf(
      "seed %llu, rounds %d: killed %d times at a file operation and %d after a delay; the file "
      "of the operation under way left old %d times and new %d; temporary files left %d\n",
      static_cast<unsigned long long>(seed), rounds, counts.atFileOperation, counts.afterDelay,
      counts.old, counts.renewed, counts.tempsLeft);
  return 0;
}

}  // namespace
}  // namespace kelmo::killed

int main(int argc, char** argv) { return kelmo::killed::Main(argc, argv); }
