#include "tests/fuzz/fuzz_targets.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/headless/headless.h"
#include "platform/number_format.h"
#include "state/game.h"
#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "store/saved_games_file.h"
#include "store/top_ten.h"
#include "store/top_ten_file.h"

namespace {

using namespace kelmo;

// One directory for the whole run, in memory when the system has a tmpfs: every rewrite
// flushes its file to disk. libFuzzer may end the process without running destructors, so
// directories that dead runs left behind are removed at the start.
class FuzzDir {
 public:
  FuzzDir() {
    std::filesystem::path base = "/dev/shm";
    if (::access(base.c_str(), W_OK) != 0) base = std::filesystem::temp_directory_path();
    const std::string prefix = "kelmo-fuzz-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::atol(name.c_str() + prefix.size());
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::filesystem::remove_all(entry.path(), ec);
      }
    }
    path_ = base / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~FuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& Dir() {
  static const FuzzDir dir;
  return dir.path();
}

// A fresh game over the headless back end, the scripted keys typed in order.
struct Run {
  Headless backend;
  Platform platform{backend, Dir()};
  Game g{platform};
  Run() { backend.waitBound = 5; }
};

void Put(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(Dir() / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Get(const char* name) {
  std::ifstream in(Dir() / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Play(Run& r, void (*operation)(Game&)) {
  try {
    operation(r.g);
  } catch (const ScriptEnded&) {
    CHECK(false && "waited for a key the script did not give");
  }
}

SavedGamesFile Parse(const std::string& text, Run& r) {
  std::ofstream(Dir() / "parse.tmp", std::ios::binary | std::ios::trunc) << text;
  std::optional<TextReader> in = r.platform.files.OpenRead("parse.tmp");
  CHECK(in);
  return ParseSavedGames(*in);
}

// The file after a rewrite reads back whole, and the same once written again.
void CheckWritten(const std::string& text, std::size_t games, Run& r) {
  const SavedGamesFile again = Parse(text, r);
  CHECK(again.whole);
  CHECK(again.games.size() == games);
  CHECK(FormatSavedGames(again.games).Contents() == text);
}

// The places among the first `places` of a top-ten file that certainly hold a name: a name
// line with a character other than a space or a carriage return.
int NamedPlaces(const std::string& text, int places) {
  int named = 0;
  std::size_t from = 0;
  for (int line = 0; line < 3 * places && from < text.size(); ++line) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (line % 3 == 0 && text.find_first_not_of(" \r", from) < end) ++named;
    from = end + 1;
  }
  return named;
}

}  // namespace

int FuzzSavedGames(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  Put(kSavedGamesFile, data, size);
  SavedGamesFile file;
  int listed = 0;
  {
    Run r;
    file = ReadSavedGamesFile(r.g);
    CHECK(file.opened);
    CHECK(file.games.size() <= kSavedGameCapacity);
    listed = ReadSavedGameList(r.g);
    CHECK(listed == static_cast<int>(file.games.size()));
    for (int k = 1; k <= listed; ++k) {
      const int p = 1 + k % 2;
      CHECK(LoadSavedGame(r.g, k, p, listed));
      const PlayerRecord& player = r.g.s.players[p];
      CHECK(r.g.s.gameDescriptions[k] == file.games[k - 1].description);
      for (int n = 1; n <= kPlayerSlots; ++n) {
        CHECK(player.Slot(n) == LoadedSlot(n, file.games[k - 1].slots[n]));
      }
      CHECK(r.g.s.lastTopTenScore[p] == player.score);
    }
    CHECK(Get(kSavedGamesFile) == original);  // reading changes nothing
  }

  // Saving over game 1 (or as game 1 into an empty file), through the whole dialogue.
  {
    Run r;
    r.g.s.currentPlayer = 1;
    r.g.s.players[1].SetSlot(26, 0.5);
    r.backend.Type("y");
    r.backend.Type("B");
    r.backend.Type("x");
    r.backend.TypeText("fuzz\r");
    Play(r, SaveGame);
    const std::string now = Get(kSavedGamesFile);
    if (file.whole) {
      CheckWritten(now, std::max<std::size_t>(file.games.size(), 1), r);
      CHECK(Parse(now, r).games[0].description == "fuzz");
    } else {
      CHECK(now == original);
    }
  }

  Put(kSavedGamesFile, data, size);
  {
    Run r;
    DeleteSavedGame(r.g, 1, listed);
    const std::string now = Get(kSavedGamesFile);
    if (file.whole && listed >= 1) {
      CheckWritten(now, file.games.size() - 1, r);
    } else {
      CHECK(now == original);
    }
  }
  return 0;
}

int FuzzTopTen(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  Put(kTopTenFile, data, size);
  // The candidate's score comes from the input too.
  int score = 0;
  for (std::size_t i = 0; i < size && i < 3; ++i) score = score * 256 + data[i];

  Run r;
  r.g.s.currentPlayer = 2;
  r.g.s.players[2].score = score;
  r.g.s.players[2].level = 7;
  const int place = TopTenPlace(r.g);
  const GameState before = r.g.s;  // the places as read, the candidate inserted
  CHECK(place >= 1 && place <= 11);
  CHECK(r.g.s.topScores[place] == score);
  if (place > 1) CHECK(!(r.g.s.topScores[place - 1] < score));
  CHECK(Get(kTopTenFile) == original);

  r.backend.TypeText("Zed\r");
  Play(r, TopTenScreen);
  const std::string now = Get(kTopTenFile);
  // The screen offers only a score above the one offered last (0 for a new game), whatever
  // place TopTenPlace found for it.
  const bool offered = score > r.g.s.lastTopTenScore[2];
  if (offered && place <= 10) {
    // A whole file of 30 lines that reads back as it was written.
    std::ofstream(Dir() / "parse.tmp", std::ios::binary | std::ios::trunc) << now;
    std::optional<TextReader> in = r.platform.files.OpenRead("parse.tmp");
    CHECK(in);
    GameState s;
    ParseTopTen(s, *in);
    CHECK(s.topNames[place] == "Zed");
    // Every place is written back: a damaged file loses none of them but place 10, which
    // the new entry pushes out.
    int named = 0;
    for (int i = 1; i <= kTopTenPlaces; ++i) named += !s.topNames[i].empty();
    CHECK(named >= NamedPlaces(original, kTopTenPlaces - 1) + 1);
    for (int i = 1; i <= kTopTenPlaces; ++i) {
      CHECK(FormatNumber(s.topScores[i]) == FormatNumber(before.topScores[i]));
      CHECK(FormatNumber(s.topLevels[i]) == FormatNumber(before.topLevels[i]));
      if (i != place) CHECK(s.topNames[i] == before.topNames[i]);
    }
    CHECK(FormatTopTen(s).Contents() == now);
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < now.size(); ++i) lines += now[i] == '\r' && now[i + 1] == '\n';
    CHECK(lines == 30);
  } else {
    CHECK(now == original);
  }
  return 0;
}
