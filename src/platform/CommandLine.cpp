// The program's command line.
#include "CommandLine.h"

namespace lightstring {

// Turns the argument list into one action, or into a refusal that carries the argument to report.
const char* const kUsageText =
    "Usage: lightstring [--stop | --help | --version]\n"
    "Hangs a blinking light string along the top edge of the screen. With the lights already\n"
    "running on this display, shows their Options window instead.\n"
    "\n"
    "  --stop     end the lights that run on this display\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  using enum Action;
  if (arguments.empty()) return {Start, {}};
  const std::string& first = arguments.front();
  // Two or more arguments are refused even if each is known. The one reported is the first that
  // does not fit: "--help --stop" refuses "--stop", "foo --stop" refuses "foo".
  if (arguments.size() > 1) {
    const bool known = first == "--help" || first == "--version" || first == "--stop";
    return {Refuse, known ? arguments[1] : first};
  }
  if (first == "--help") return {Help, {}};
  if (first == "--version") return {Version, {}};
  if (first == "--stop") return {Stop, {}};
  return {Refuse, first};
}

}  // namespace lightstring
