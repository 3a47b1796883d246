// The program's command line: what it asks for, read before anything connects to the display.
#pragma once

#include <string>
#include <vector>

namespace lightstring {

struct CommandLine {
  enum class Action {
    Start,    // no argument: start the lights, or show the running program's options window
    Help,     // --help: a short usage text on standard output
    Version,  // --version: the version on standard output
    Stop,     // --stop: end the lights that run on this display
    Refuse,   // anything else: one line on standard error, status 2
  };
  Action action = Action::Start;
  // What was refused, for the line on standard error.
  std::string refused;

  // Reads the arguments after the program's name. Exactly one option, or none, is taken.
  static CommandLine parse(const std::vector<std::string>& arguments);
};

// The text --help prints.
extern const char* const kUsageText;

}  // namespace lightstring
