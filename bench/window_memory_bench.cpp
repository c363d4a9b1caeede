// The window's peak resident memory through whole games: the program replays each stored
// recording in the window (not headless: its surface, its sound, its files), and the kernel's
// high-water mark of the process (ru_maxrss from wait4, its last moment included) is printed.
//
//   xvfb-run -a env SDL_AUDIODRIVER=dummy window_memory_bench [ROUNDS [OPTION...]]
//
// The OPTIONs go to the program (--scale 1, --mute).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The peak in KiB, or -1 when the program failed.
long PeakOf(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("window_memory_bench_" + std::to_string(getpid()));
  std::vector<std::filesystem::path> recordings;
  for (const auto& e : std::filesystem::directory_iterator(KELMO_REPLAY_DIR "/recordings"))
    if (e.path().extension() == ".rec") recordings.push_back(e.path());
  std::sort(recordings.begin(), recordings.end());
  bool failed = false;
  long highest = 0;
  for (const auto& recording : recordings) {
    std::vector<long> peaks;
    for (int round = 0; round < rounds; ++round) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      std::vector<std::string> args{KELMO_BINARY, "--replay", recording.string(), "--dir",
                                    dir.string()};
      args.insert(args.end(), argv + std::min(argc, 2), argv + argc);
      const long peak = PeakOf(args);
      if (peak < 0) {
        std::fprintf(stderr, "window_memory_bench: %s did not replay\n", recording.c_str());
        failed = true;
        continue;
      }
      peaks.push_back(peak);
    }
    if (peaks.empty()) continue;
    std::sort(peaks.begin(), peaks.end());
    highest = std::max(highest, peaks.back());
    std::printf("window_memory_bench: %-22s peak %6.2f-%6.2f MB\n", recording.filename().c_str(),
                static_cast<double>(peaks.front()) / 1024.0,
                static_cast<double>(peaks.back()) / 1024.0);
  }
  std::filesystem::remove_all(dir);
  std::printf("window_memory_bench: highest peak %.2f MB\n", static_cast<double>(highest) / 1024.0);
  return failed ? 1 : 0;
}
