/*
 * Parses the command line, reports a faulty one with status 2, answers help before version, and
 * otherwise lets a replay or a game run and supply the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/replay_run.h"
#include "shell/run_game.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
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
