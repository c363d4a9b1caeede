#include "shell/replay_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/recording.h"
#include "platform/replayer.h"
#include "platform/screenshot.h"
#include "platform/sdl_window.h"
#include "shell/data_dir.h"
#include "shell/run_game.h"
#include "state/game.h"

namespace kelmo {

namespace {

// A fresh directory of our own under the system's temporary directory, removed at the end.
class TemporaryDir {
 public:
  TemporaryDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmo-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TemporaryDir(const TemporaryDir&) = delete;
  TemporaryDir& operator=(const TemporaryDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The recording's text, or nothing (having said why).
std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "kelmo: cannot read " << path.string() << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  // One byte past the bound, so that the reader sees a recording over it.
  std::string text(recording::kMostBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    std::cerr << "kelmo: cannot read " << path.string() << '\n';
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The carried files, as the recorded run found them at its start.
bool PutFiles(const recording::Recording& r, const std::filesystem::path& dir) {
  for (const recording::CarriedFile& f : r.files) {
    const std::filesystem::path path = dir / f.name;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!f.bytes) continue;
    std::ofstream out(path, std::ios::binary);
    out.write(f.bytes->data(), static_cast<std::streamsize>(f.bytes->size()));
    out.close();
    if (!out) {
      std::cerr << "kelmo: cannot write " << path.string() << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

std::string StandingText(const GameState& s) {
  std::string text;
  for (int n = 1; n <= std::max(1, std::min(2, s.playerCount)); ++n) {
    const PlayerRecord& p = s.players[static_cast<std::size_t>(n)];
    text += "player " + std::to_string(n) + ": level " + std::to_string(p.level) + ", score " +
            std::to_string(p.score) + ", lives " + std::to_string(p.lives) + '\n';
  }
  return text;
}

int RunReplay(const Options& o) {
  const std::optional<std::string> text = ReadText(*o.replay);
  if (!text) return 1;
  const recording::ReadResult read = recording::Read(*text, CarriedFiles());
  if (!read.error.empty()) {
    std::cerr << "kelmo: " << o.replay->string();
    if (read.line > 0) std::cerr << ':' << read.line;
    std::cerr << ": " << read.error << '\n';
    return 1;
  }
  const recording::Recording& r = read.recording;

  // The copies it plays on: never the player's own files.
  std::optional<TemporaryDir> temporary;
  std::filesystem::path dir;
  if (o.dir) {
    try {
      MakeDataDir(*o.dir);
    } catch (const DataDirError& e) {
      std::cerr << "kelmo: " << e.what() << '\n';
      return 1;
    }
    dir = *o.dir;
  } else {
    temporary.emplace();
    if (temporary->path().empty()) {
      std::cerr << "kelmo: cannot make a temporary directory: " << std::strerror(errno) << '\n';
      return 1;
    }
    dir = temporary->path();
  }
  if (!PutFiles(r, dir)) return 1;

  std::unique_ptr<SdlWindow> window;
  if (!o.headless) {
    WindowOptions w = WindowOptionsFor(o, dir);
    w.ignoreKeys = true;
    // Print Screen saves where it does in a game with these options: not into the copies,
    // which may be removed at the end.
    try {
      w.screenshotDir = DataDirFor(o);
    } catch (const DataDirError&) {
      w.screenshotDir = ".";
    }
    try {
      window = std::make_unique<SdlWindow>(w);
    } catch (const std::exception& e) {
      std::cerr << "kelmo: " << e.what() << '\n';
      return 1;
    }
  }
  Replayer replayer(r, window.get());
  Platform platform(replayer, dir);
  Game g(platform);
  std::string failure, verdict;
  int status = 0;
  try {
    status = PlayToEnd(g, failure);
  } catch (const ReplayStopped& stopped) {
    verdict = stopped.what;
  }
  // The game's own last words, as the recorded run said them.
  if (!failure.empty()) std::cerr << "kelmo: " << failure << '\n';
  if (verdict.empty() && !replayer.ClosedByViewer()) {
    std::vector<std::optional<std::string>> files;
    for (const recording::CarriedFile& f : r.files)
      files.push_back(recording::CarriedBytes(dir, f.name));
    verdict = replayer.Verdict(platform, status, files);
  }
  int result = verdict.empty() ? 0 : 1;
  if (o.screenshot) {
    if (const Written shot = WriteScreenshot(*o.screenshot, platform.video, o.palette); !shot) {
      std::cerr << "kelmo: cannot write " << o.screenshot->string() << ": " << shot.error << '\n';
      result = 1;
    }
  }
  // The recorded run's exit status only where the replay reached its end as recorded.
  if (o.headless)
    std::cout << StandingText(g.s)
              << (verdict.empty() ? "status " + std::to_string(status) + '\n' : "");
  if (!verdict.empty()) std::cerr << "kelmo: " << verdict << '\n';
  return result;
}

}  // namespace kelmo
