// How the running program is ended from outside: SIGTERM, SIGINT and `lightstring --stop` each end
// it through its event loop, with status 0 and nothing printed, its windows gone.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "RunningProgram.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

TEST(ProgramEndTest, SignalsAndTheStopEndTheProgramQuietlyWithStatusZero) {
  enum class End { Terminate, Interrupt, Stop };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"SIGTERM", End::Terminate}, {"SIGINT", End::Interrupt}, {"--stop", End::Stop}};
  XServerSession session;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunningProgram program(session);
    ASSERT_TRUE(program.waitForPlacement(5s));
    if (c.end == End::Stop) {
      ChildProcess stop = startProgram(session, {"--stop"});
      const auto stopped = stop.waitForExit(15s);
      ASSERT_TRUE(stopped);
      EXPECT_TRUE(stopped->exitedWith(0)) << *stopped << ": " << stop.standardError();
      EXPECT_EQ(stop.standardOutput() + stop.standardError(), "");
    } else {
      program.process.sendSignal(c.end == End::Terminate ? SIGTERM : SIGINT);
    }
    const auto status = program.process.waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exitedWith(0)) << *status;
    EXPECT_EQ(program.process.standardOutput() + program.process.standardError(), "");
    EXPECT_TRUE(program.observer.waitUntilGone(program.strip, 5s));
  }
}

}  // namespace
}  // namespace lightstring::e2e
