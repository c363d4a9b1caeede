/*
 * Gives a test its own directory and platform, turns the ways a run can end into a value, and
 * reads results back from the pixels and the directory. The file helpers use standard streams
 * instead of the platform's files, so failures injected there do not affect them.
 */
#include "tests/support/harness.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <sstream>

#include "tests/support/screen_text.h"

namespace kelmo::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running in parallel, and the counter separates
  // directories within one.
  path_ = std::filesystem::temp_directory_path() /
          ("kelmo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left its directory behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // A directory made read-only by a test could not be emptied. The error codes keep the destructor
  // from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

Harness::Harness(double clockOrigin)
    : backend(clockOrigin), platform(backend, dir.path()), g(platform) {
  platform.sound.Observe(&backend.sound);
}

Harness::Harness(double clockOrigin, const Over& makeOver)
    : backend(clockOrigin),
      over(makeOver(backend, dir.path())),
      platform(over ? *over : backend, dir.path()),
      g(platform) {
  platform.sound.Observe(&backend.sound);
}

Ended Harness::Run(const std::function<void(Game&)>& f) {
  try {
    f(g);
    return Ended::kReturned;
  } catch (const ScriptEnded&) {
    return Ended::kScriptEnded;
  } catch (const ProgramExit& e) {
    // Stays -1 unless the program itself exits.
    exitStatus = e.status;
    return Ended::kProgramExit;
  }
}

std::string Harness::Row(int row, int column, int length) const {
  const Video& v = platform.video;
  return ScreenRow([&v](int x, int y) { return v.GetPixel(x, y); }, row, column, length);
}

int Harness::CellColour(int row, int column) const {
  const Video& v = platform.video;
  int colour = 0;
  CellChar([&v](int x, int y) { return v.GetPixel(x, y); }, row, column, &colour);
  return colour;
}

std::vector<std::uint8_t> Harness::Pixels() const {
  const std::uint8_t* px = platform.video.Pixels();
  return {px, px + kScreenWidth * kScreenHeight};
}

std::string Harness::FileText(const std::string& name) const {
  // Binary mode keeps the \r\n line ends that tests compare.
  std::ifstream in(dir.path() / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Harness::WriteFile(const std::string& name, const std::string& contents) const {
  std::ofstream(dir.path() / name, std::ios::binary) << contents;
}

bool Harness::FileExists(const std::string& name) const {
  return std::filesystem::exists(dir.path() / name);
}

}  // namespace kelmo::test
