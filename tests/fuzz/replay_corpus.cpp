// Feeds every file of the seed corpora through the fuzz entry points, so that the normal test
// build keeps them passing: replay_corpus <target> <directory>...
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

int main(int argc, char** argv) {
  struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
  };
  static const Target targets[] = {{"saved_games", FuzzSavedGames},
                                   {"top_ten", FuzzTopTen},
                                   {"saved_games_reader", FuzzSavedGamesReader},
                                   {"top_ten_reader", FuzzTopTenReader},
                                   {"recording_reader", FuzzRecordingReader}};
  const Target* target = nullptr;
  for (const Target& t : targets) {
    // The argc test comes first because argv[1] may be null; a call without a directory also
    // leaves target null and gets the usage text.
    if (argc >= 3 && std::strcmp(argv[1], t.name) == 0) target = &t;
  }
  if (!target) {
    std::fprintf(stderr, "usage: %s TARGET <directory>...\n", argv[0]);
    return 2;
  }
  int files = 0;
  for (int i = 2; i < argc; ++i) {
    // Not recursive: files in subdirectories are not replayed. A directory that cannot be opened
    // throws, which ends the run.
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
      const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
      // A failed CHECK aborts the process, so later files are not run.
      target->run(data, bytes.size());
      ++files;
    }
  }
  std::printf("%d files replayed\n", files);
  // Only the total counts: no files at all gives 1, but one empty directory beside a filled one
  // still gives 0.
  return files > 0 ? 0 : 1;
}
