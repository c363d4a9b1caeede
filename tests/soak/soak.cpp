// kelmo_soak: whole runs of the game from start-up to its end, each fixed by a seed, played by
// a player of random keys (soak_player.h) on the headless back end. A run that crashes, leaks
// (under the sanitizers), spins without modelled time, runs past its modelled or wall bound,
// throws, or leaves a file that does not read back whole is a failure printed with its seed;
// `kelmo_soak --seed S` plays that run again, and with `--record FILE` records it for
// `kelmo --replay FILE`.
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/run_game.h"
#include "game/level_setup.h"
#include "game/play_level.h"
#include "platform/replay/recorder.h"
#include "shell/main_loop.h"
#include "shell/play_to_end.h"
#include "shell/title_menus.h"
#include "store/saved_games.h"
#include "store/saved_games_file.h"
#include "store/top_ten.h"
#include "tests/soak/soak_player.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

// Built with the sanitizers: their interface is there to ask for leaks and stacks.
#ifdef KELMO_SOAK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

// UndefinedBehaviorSanitizer keeps its own death callback: it aborts instead, so that the
// handler of SIGABRT can name the seed. The runtime looks the function up by name.
extern "C" const char* __ubsan_default_options();
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }
#endif

namespace kelmo::soak {
namespace {

struct Options {
  double seconds = 0;  // wall bound of the whole soak; 0: none
  long games = 0;      // runs to play; 0: no bound
  std::uint64_t firstSeed = 1;
  bool replay = false;  // one run, the first seed
  std::string record;   // with --seed: the run's recording, for `kelmo --replay`
  double runWallBound = 120;
  double spinBound = 20;  // wall seconds without a look at the program
};

// The run being played, for the turn operations, the watchdog and the sanitizers' report.
std::atomic<std::uint64_t> currentSeed{0};
test::Harness* currentHarness = nullptr;
SoakPlayer* currentPlayer = nullptr;
Counts* currentCounts = nullptr;

void PrintReplay(const char* what) {
  std::fprintf(stderr, "\nkelmo_soak: FAILED at seed %llu: %s\n  replay: kelmo_soak --seed %llu\n",
               static_cast<unsigned long long>(currentSeed.load()), what,
               static_cast<unsigned long long>(currentSeed.load()));
}

#ifdef KELMO_SOAK_SANITIZED
void OnSanitizerDeath() { PrintReplay("the sanitizer report above"); }
#endif

void OnAbort(int signal) {
  PrintReplay("aborted (a sanitizer report above)");
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnSpinSignal(int) {
  // The main thread's stack: where it spins.
#ifdef KELMO_SOAK_SANITIZED
  __sanitizer_print_stack_trace();
#else
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
#endif
  _exit(3);
}

// Wakes every second; a heartbeat that stands still for spinBound seconds is a loop that
// spends no modelled time, and a run past its wall bound a hang: both end the soak.
class Watchdog {
 public:
  Watchdog(const Options& o) : options_(o), main_(pthread_self()), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void RunStarted() { runStart_.store(Now()); }

 private:
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    std::uint64_t beat = heartbeat.load();
    double beatAt = Now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
      const double now = Now();
      if (heartbeat.load() != beat) {
        beat = heartbeat.load();
        beatAt = now;
      }
      const char* what = nullptr;
      if (now - beatAt > options_.spinBound) {
        what = "a loop that spends no modelled time (the stack follows)";
      } else if (now - runStart_.load() > options_.runWallBound) {
        what = "the run went past its wall-time bound (the stack follows)";
      }
      if (what) {
        PrintReplay(what);
        std::signal(SIGUSR1, OnSpinSignal);
        pthread_kill(main_, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        _exit(3);
      }
    }
  }

  Options options_;
  pthread_t main_;
  std::atomic<double> runStart_{Now()};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// The game's own turn operations, counting what they did.
std::string CheckFiles(Game& g);

void SoakTitleMenus(Game& g) {
  // Whatever the last game wrote must read back whole before the next one starts.
  if (const std::string files = CheckFiles(g); !files.empty()) throw Fault{files};
  currentPlayer->phase = Phase::kTitle;
  RunTitleMenus(g);
  Counts& c = *currentCounts;
  ++c.games;
  if (g.s.gameMode == kPracticeMode) ++c.practiceGames;
  if (g.s.playerCount == 2) ++c.twoPlayerGames;
  bool saved = false;
  for (int p = 1; p <= g.s.playerCount; ++p) saved = saved || g.s.lastTopTenScore[p] > 0;
  if (saved) ++c.fromSavedGames;
}

void SoakSetUpLevel(Game& g) {
  SoakPlayer& player = *currentPlayer;
  player.phase = Phase::kSetUp;
  player.stageWonSeen = false;
  const auto before = g.s.Player().challengeDone;
  SetUpLevel(g);
  const auto& after = g.s.Player().challengeDone;
  for (int t = 9; t <= 16; ++t) {
    if (before[t - 9] == 0 && after[t - 9] == 1) {
      ++currentCounts->stages[t];
      if (player.stageWonSeen) ++currentCounts->stagesWon[t];
    }
  }
}

// Counts a level when it ends, also when it ends the program.
struct LevelCount {
  explicit LevelCount(Game& g) : g_(g), player_(g.s.currentPlayer), before_(g.s.Player()) {}
  ~LevelCount() {
    Counts& c = *currentCounts;
    const PlayerRecord& after = g_.s.players.at(player_);
    ++c.levels;
    c.wins += after.wins - before_.wins;
    c.losses += after.losses - before_.losses;
    c.heartsSpent += after.heartsUsed - before_.heartsUsed;
    if (currentPlayer->bonusStageSeen && g_.s.bonus > 0) ++c.bonusesCollected;
    if (currentPlayer->passagewaySeen && !currentPlayer->passagewayLost) ++c.passagewaysHit;
  }
  Game& g_;
  int player_;
  PlayerRecord before_;
};

void SoakPlayLevel(Game& g) {
  SoakPlayer& player = *currentPlayer;
  player.phase = Phase::kPlay;
  ++player.levelSerial;
  player.bonusStageSeen = player.passagewaySeen = player.passagewayLost = false;
  // The title screen clears the slots the count compares, so it reads them here.
  const LevelCount count(g);
  PlayLevel(g);
}

TurnOperations SoakOperations() { return {SoakTitleMenus, SoakSetUpLevel, SoakPlayLevel}; }

// The files the game leaves must read back whole with its own readers, and no temporary file
// may be left behind. Empty when they do; otherwise what is wrong.
std::string CheckFiles(Game& g) {
  for (const char* temp : {kSavedGamesTemp, kTopTenTemp}) {
    if (g.files.Exists(temp)) return std::string(temp) + " was left behind";
  }
  if (std::optional<TextReader> in = g.files.OpenRead(kSavedGamesFile)) {
    const SavedGamesFile file = ParseSavedGames(*in);
    if (!file.whole) return "tolva.fil does not read back whole";
    for (const SavedGame& game : file.games) {
      if (game.description.size() > kDescriptionLength) return "a description over 40 characters";
      if (game.slots[1] < 1) return "a saved game below level 1";
    }
  } else {
    return "tolva.fil is missing";
  }
  if (std::optional<TextReader> in = g.files.OpenRead(kTopTenFile)) {
    double last = 1e300;
    for (int place = 1; place <= 10; ++place) {
      const std::optional<std::string> name = in->ReadItem();
      const std::optional<double> score = in->ReadNumber();
      const std::optional<double> level = in->ReadNumber();
      if (!name || !score || !level) {
        return "tolvatt.dat holds no whole place " + std::to_string(place);
      }
      if (name->size() > 15) return "a top-ten name over 15 characters";
      if (*score > last) return "tolvatt.dat is out of order at place " + std::to_string(place);
      last = *score;
    }
    while (!in->AtEnd()) {
      if (!in->ReadLine()->empty()) return "tolvatt.dat holds more than ten places";
    }
  }
  return {};
}

// Saved games to start from: levels 9 to 80, next to the challenge levels and in the levels
// of the bonusBox, with hearts in hand.
std::string StartingSavedGames(std::mt19937_64& rng) {
  const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::string> descriptions = {
      "level up", "  spaced, \"quoted\"", "", "a,b,c", "O'Neil's game", "Hearts, \"lots\""};
  std::vector<test::Saved> games;
  const int n = 1 + below(10);
  for (int k = 0; k < n; ++k) {
    PlayerRecord r;
    const int kind = below(4);
    if (kind == 0) {
      r.level = 10 * (1 + below(8)) - 1;  // one won level from a challenge stage
    } else if (kind == 1) {
      r.level = 10 * (1 + below(8));  // the stage at once
    } else {
      r.level = 33 + below(48);  // where bonusBoxes hide
    }
    r.level = std::clamp(r.level, 9, 80);
    const int difficulty = 1 + below(9);
    r.difficulty = difficulty;
    r.scoreFactor = difficulty - 0.5;
    r.streakTime = 13 - difficulty;
    r.timeCap = 75 - 5 * difficulty;
    r.lives = 1 + below(10);
    r.hearts = below(8);
    r.heartsUsed = below(3);
    r.score = (r.hearts + r.heartsUsed) * 10000 + below(10000);
    r.wins = r.level - 1 + below(10);
    r.losses = below(20);
    r.winStreak = below(5);
    for (int t = 9; t <= 16; ++t) {
      // Stages below the level were had; the one of the level or the next is still to come.
      if ((t - 8) * 10 < r.level && below(3) != 0) r.ChallengeDone(t) = 1;
    }
    games.emplace_back(descriptions[below(static_cast<int>(descriptions.size()))], r);
  }
  return test::SavedGamesText(games);
}

std::string StartingTopTen(std::mt19937_64& rng) {
  const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int n = below(11);
  std::vector<int> scores;
  scores.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) scores.push_back(below(120000));
  std::sort(scores.rbegin(), scores.rend());
  const std::vector<std::string> names = {"Max", "Bea", "J, \"Jo\"", "", "Zoe Q"};
  std::vector<test::Place> places;
  places.reserve(scores.size());
  for (const int s : scores) {
    places.push_back({names[below(static_cast<int>(names.size()))], s, 1 + below(80)});
  }
  return test::TopTenText(places);
}

struct RunResult {
  bool failed = false;
  std::string what;
};

// The recording of a run, each line written out at once: a run that crashes leaves it whole
// up to there.
class RecordingFile {
 public:
  explicit RecordingFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
  ~RecordingFile() {
    if (file_) std::fclose(file_);
  }
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  bool Open() const { return file_ != nullptr; }
  void Write(std::string_view lines) {
    std::fwrite(lines.data(), 1, lines.size(), file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

RunResult PlayRun(std::uint64_t seed, Counts& counts, Watchdog& watchdog, bool trace,
                  RecordingFile* recording) {
  currentSeed = seed;
  watchdog.RunStarted();
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
  // A player's clock starts at the time of day.
  const double origin = std::uniform_real_distribution<double>(0, 86399)(rng);
  std::optional<std::string> savedGames, topTenFile;
  if (std::uniform_int_distribution<int>(0, 99)(rng) < 75) savedGames = StartingSavedGames(rng);
  const int topTen = std::uniform_int_distribution<int>(0, 2)(rng);
  if (topTen == 1) topTenFile = StartingTopTen(rng);
  if (topTen == 2) topTenFile = test::ErasedTopTenText();
  Recorder* recorder = nullptr;
  // The files are in place before a recorder takes them in.
  test::Harness h(
      origin, [&](Backend& scripted, const std::filesystem::path& dir) -> std::unique_ptr<Backend> {
        if (savedGames) std::ofstream(dir / kSavedGamesFile, std::ios::binary) << *savedGames;
        if (topTenFile) std::ofstream(dir / kTopTenFile, std::ios::binary) << *topTenFile;
        if (!recording) return nullptr;
        auto r = std::make_unique<Recorder>(
            scripted, [recording](std::string_view lines) { recording->Write(lines); }, dir,
            CarriedFiles());
        recorder = r.get();
        return r;
      });

  Counts run;
  run.runs = 1;
  SoakPlayer player(h, rng(), run);
  player.trace = trace;
  player.wrapUpAfter = 60 * std::uniform_real_distribution<double>(5, 45)(rng);
  player.failAfter = player.wrapUpAfter + 30 * 60;
  currentHarness = &h;
  currentPlayer = &player;
  currentCounts = &run;

  RunResult result;
  try {
    if (!StartUp(h.g)) {
      result = {true, "start-up failed"};
    } else {
      RunMainLoop(h.g, SoakOperations());
    }
  } catch (const ProgramExit& e) {
    if (e.status != 0) result = {true, "the program ended with status " + std::to_string(e.status)};
    // The game's own end; a run stopped by a fault leaves its recording cut short there.
    if (recorder) recorder->End(h.platform, e.status);
  } catch (const Fault& f) {
    result = {true, f.what};
  } catch (const ScriptEnded&) {
    result = {true, "the harness's script ended"};
  } catch (const std::exception& e) {
    result = {true, std::string("exception: ") + e.what()};
  }
  if (!result.failed) {
    const std::string files = CheckFiles(h.g);
    if (!files.empty()) result = {true, files};
  }
#ifdef KELMO_SOAK_SANITIZED
  // What the run left allocated, with the run's own objects still alive; the report of
  // LeakSanitizer comes before the seed.
  // The check reports every leak left so far, so only the first run that leaks is named.
  static bool leaked = false;
  if (!leaked && __lsan_do_recoverable_leak_check() != 0) {
    leaked = true;
    if (!result.failed) result = {true, "memory leaked (LeakSanitizer's report above)"};
  }
#endif
  run.modelledSeconds = h.platform.clock.Model();
  counts.Add(run);
  currentHarness = nullptr;
  currentPlayer = nullptr;
  currentCounts = nullptr;
  return result;
}

void PrintCounts(const Counts& c, double wall, long failures) {
  const char* names[] = {"Red Spots", "Green Boxes", "Dark Land", "Infinite Tail",
                         "Backwards", "Death",       "Anywhere",  "Multi-Function"};
  std::printf("runs %ld, games %ld (practice %ld, two players %ld, continued %ld)\n", c.runs,
              c.games, c.practiceGames, c.twoPlayerGames, c.fromSavedGames);
  std::printf("levels %ld: wins %ld, losses %ld\n", c.levels, c.wins, c.losses);
  std::printf("challenge stages %ld:", c.Stages());
  for (int t = 9; t <= 16; ++t) {
    std::printf(" %s %ld (won %ld)%s", names[t - 9], c.stages[t], c.stagesWon[t],
                t < 16 ? "," : "\n");
  }
  std::printf("bonus stages %ld (collected %ld), passageways %ld (a number hit %ld)\n",
              c.bonusStages, c.bonusesCollected, c.passageways, c.passagewaysHit);
  std::printf("hearts spent %ld, saves %ld, top-ten entries %ld, keys %ld\n", c.heartsSpent,
              c.saves, c.topTenEntries, c.keys);
  std::printf("modelled %.1f hours, wall %.1f s, failures %ld\n", c.modelledSeconds / 3600, wall,
              failures);
}

int Usage() {
  std::fprintf(stderr,
               "usage: kelmo_soak [--seconds N] [--games N] [--first-seed S] [--seed S]\n"
               "  --seconds N     start no run after N seconds of wall time\n"
               "  --games N       play N runs (from start-up to the program's end)\n"
               "  --first-seed S  seeds S, S+1, ... (default 1)\n"
               "  --run-seconds N a run taking more than N seconds of wall time fails (120)\n"
               "  --seed S        play the one run of seed S again, and say what it did\n"
               "  --record FILE   with --seed: record the run, for kelmo --replay FILE\n");
  return 2;
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--seconds") {
      o.seconds = std::atof(value);
    } else if (arg == "--games") {
      o.games = std::atol(value);
    } else if (arg == "--first-seed") {
      o.firstSeed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--run-seconds") {
      o.runWallBound = std::atof(value);
    } else if (arg == "--seed") {
      o.firstSeed = std::strtoull(value, nullptr, 10);
      o.replay = true;
      o.games = 1;
    } else if (arg == "--record") {
      o.record = value;
    } else {
      return Usage();
    }
  }
  if (o.seconds <= 0 && o.games <= 0) return Usage();
  if (!o.record.empty() && !o.replay) return Usage();
  std::optional<RecordingFile> recording;
  if (!o.record.empty()) {
    recording.emplace(o.record);
    if (!recording->Open()) {
      std::fprintf(stderr, "kelmo_soak: cannot create %s\n", o.record.c_str());
      return 1;
    }
  }
#ifdef KELMO_SOAK_SANITIZED
  __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
  std::signal(SIGABRT, OnAbort);
  const auto start = std::chrono::steady_clock::now();
  const auto wall = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  Counts counts;
  long failures = 0;
  {
    Watchdog watchdog(o);
    for (std::uint64_t seed = o.firstSeed;; ++seed) {
      if (o.games > 0 && counts.runs >= o.games) break;
      if (o.seconds > 0 && wall() >= o.seconds) break;
      const RunResult r =
          PlayRun(seed, counts, watchdog, o.replay, recording ? &*recording : nullptr);
      if (r.failed) {
        ++failures;
        PrintReplay(r.what.c_str());
      }
    }
  }
  PrintCounts(counts, wall(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kelmo::soak

int main(int argc, char** argv) { return kelmo::soak::Main(argc, argv); }
