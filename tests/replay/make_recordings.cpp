// Makes the stored recordings again from their scenarios (scenarios.h), with what their
// replays must give: make_recordings DIR [NAME...] writes DIR/recordings/NAME.rec (format 1),
// NAME.v2.rec (format 2, and so on) and DIR/expected/NAME/. Run through the target
// remake_recordings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/replay/scenarios.h"

int main(int argc, char** argv) {
  using namespace kelmo::replaytest;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [NAME...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = ScenarioNames();
  std::filesystem::create_directories(dir / "recordings");
  for (const std::string& name : names) {
    for (int format = kelmo::recording::kOldestFormat; format <= kelmo::recording::kFormat;
         ++format) {
      const Made made = MakeRecording(name, dir / "expected" / name, format);
      if (!made.error.empty()) {
        std::fprintf(stderr, "%s\n", made.error.c_str());
        return 1;
      }
      const std::string file = StoredName(name, format);
      std::ofstream(dir / "recordings" / file, std::ios::binary) << made.recording;
      std::printf("%s: %zu bytes\n", file.c_str(), made.recording.size());
    }
  }
  return 0;
}
