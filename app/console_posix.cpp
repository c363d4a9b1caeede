/*
 * Passes argv on unchanged as strings and leaves the standard streams untouched.
 */
#include "app/console.h"

namespace kelmo {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

ConsoleOutput::ConsoleOutput() = default;
ConsoleOutput::~ConsoleOutput() = default;

}  // namespace kelmo
