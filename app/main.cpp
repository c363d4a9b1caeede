#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/options.h"
#include "app/replay_run.h"
#include "app/run_game.h"

namespace {

int Run(const std::vector<std::string>& arguments) {
  using namespace kelmo;
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    std::cerr << "kelmo: " << parsed.error << '\n' << ShortUsage();
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  if (o.version) {
    std::cout << VersionText() << '\n';
    return 0;
  }
  return o.replay ? RunReplay(o) : RunGame(o);
}

// What was printed must have got out: a full disk or a closed pipe is a failure, said as GNU
// programs say it when they close their output. std::cout writes through stdout's buffer, so
// the last write, and its errno, happen here.
int Flushed(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout) && std::cout.good()) return status;
  std::cerr << "kelmo: write error" << (error ? std::string(": ") + std::strerror(error) : "")
            << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const kelmo::ConsoleOutput console;
  return Flushed(Run(kelmo::ProgramArguments(argc, argv)));
}
