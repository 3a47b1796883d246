// The command line: --help and --version answer on standard output, anything unknown is refused
// in one line, and neither starts the lights; --stop with no lights running says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NewWindowsMapped.h"
#include "RunningProgram.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

TEST(CommandLineTest, OptionsAnswerOrAreRefusedAndNothingStarts) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool withDisplay;
    int status;
    const char* output;  // what standard output starts with; "" for nothing
    const char* error;   // what the one line on standard error holds; "" for no line
  } cases[] = {
      {"--help", {"--help"}, true, 0, "Usage: lightstring", ""},
      {"--help without a display", {"--help"}, false, 0, "Usage: lightstring", ""},
      {"--version", {"--version"}, true, 0, "lightstring 1.", ""},
      {"an unknown option", {"--bogus"}, true, 2, "", "\"--bogus\""},
      {"a word", {"lights"}, true, 2, "", "\"lights\""},
      {"an option with more after it", {"--help", "more"}, true, 2, "", "\"more\""},
      {"a session manager's restart", {"-session", "10abc"}, true, 2, "", "\"-session\""},
      {"--stop where no lights run", {"--stop"}, true, 1, "", "no lights run"},
      {"--stop without a display", {"--stop"}, false, 1, "", "lightstring: "},
  };
  XServerSession session;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewWindowsMapped mapped(session.displayName());
    EnvironmentChanges environment;
    if (!c.withDisplay) environment.emplace("DISPLAY", std::nullopt);
    ChildProcess program = startProgram(session, c.args, environment);
    const auto status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exitedWith(c.status)) << *status;
    const std::string output = program.standardOutput();
    const std::string error = program.standardError();
    if (*c.output) {
      EXPECT_TRUE(output.starts_with(c.output)) << output;
    } else {
      EXPECT_EQ(output, "");
    }
    if (*c.error) {
      EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
      EXPECT_TRUE(error.starts_with("lightstring: ")) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    EXPECT_TRUE(mapped.read().empty()) << "a window was shown";
  }
}

}  // namespace
}  // namespace lightstring::e2e
