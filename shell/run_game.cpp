#include "shell/run_game.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/recorder.h"
#include "platform/sdl_window.h"
#include "shell/data_dir.h"
#include "shell/main_loop.h"
#include "state/game.h"
#include "store/saved_games.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

// A failure the game cannot go on after: one line on standard error, and where a window is
// open the same words in a message box, since a player started from a desktop sees no terminal.
int Fail(SdlWindow* window, const std::string& what) {
  std::cerr << "kelmo: " << what << '\n';
  if (window) window->ShowError(what);
  return 1;
}

// The recording's file, each line written out at once: a crash or a kill leaves it whole up
// to its last line. A write that fails (a full disk) ends the recording, not the game: the
// file stays a recording cut short there, and the player plays on.
class RecordingFile {
 public:
  explicit RecordingFile(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  ~RecordingFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  bool Open() const { return fd_ >= 0; }

  void Write(std::string_view lines) {
    while (!failed_ && !lines.empty()) {
      const ssize_t n = ::write(fd_, lines.data(), lines.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::cerr << "kelmo: cannot write the recording " << path_.string() << ": "
                  << (n < 0 ? std::strerror(errno) : "nothing written")
                  << "; the game goes on unrecorded\n";
        failed_ = true;
        return;
      }
      lines.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace

WindowOptions WindowOptionsFor(const Options& o, const std::filesystem::path& dataDir) {
  WindowOptions w;
  w.scale = o.scale;
  w.fullscreen = o.fullscreen;
  w.mute = o.mute;
  w.volume = o.volume;
  w.palette = o.palette;
  w.screenshotDir = dataDir;
  return w;
}

int RunGame(const Options& o) {
  std::filesystem::path dataDir;
  try {
    dataDir = DataDirFor(o);
  } catch (const DataDirError& e) {
    std::cerr << "kelmo: " << e.what() << '\n';
    return 1;
  }
  std::optional<RecordingFile> file;
  if (o.record) {
    file.emplace(*o.record);
    if (!file->Open()) {
      std::cerr << "kelmo: cannot create the recording " << o.record->string() << ": "
                << std::strerror(errno) << '\n';
      return 1;
    }
  }
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(WindowOptionsFor(o, dataDir));
    std::optional<Recorder> recorder;
    if (file) {
      recorder.emplace(
          *window, [&file](std::string_view lines) { file->Write(lines); }, dataDir,
          CarriedFiles());
    }
    Backend& backend = recorder ? static_cast<Backend&>(*recorder) : *window;
    Platform platform(backend, dataDir);
    Game g(platform);
    std::string failure;
    const int status = PlayToEnd(g, failure);
    if (recorder) recorder->End(platform, status);
    if (!failure.empty()) return Fail(window.get(), failure);
    return status;
  } catch (const std::exception& e) {
    return Fail(window.get(), e.what());
  }
}

}  // namespace kelmo
