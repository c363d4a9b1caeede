#pragma once
#include <string>
#include <vector>

namespace kelmo {

// The program's arguments, as UTF-8 (on Windows read again from the wide command line, since
// the narrow one is in the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Where --help, --version and the errors reach the player. A Windows program without a
// console of its own (the game's) writes them to the console it was started from, to where its
// output was sent, or, started from neither, shows them in a message box when it ends.
// Elsewhere the standard streams are left as they are.
class ConsoleOutput {
 public:
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;
};

}  // namespace kelmo
