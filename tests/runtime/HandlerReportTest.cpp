// A run-time error inside a handler ends the handler and is reported in one line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/HandlerReport.h"
#include "runtime/RuntimeError.h"

namespace lightstring {
namespace {

// Checks three ways a handler passed to runHandler can end. A RuntimeError is turned into false
// and one line on stderr, a normal return gives true and no output, and a std::logic_error goes
// through to the caller.
TEST(HandlerReportTest, RunTimeErrorEndsTheHandlerAndIsReportedWithItsName) {
  bool after = false;
  testing::internal::CaptureStderr();
  const bool completed = runHandler("frmMain.Form_Load", [&] {
    throw RuntimeError::typeMismatch();
    after = true;
  });
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(after);
  EXPECT_EQ(report, "lightstring: run-time error 13 (Type mismatch) in frmMain.Form_Load\n");
}

TEST(HandlerReportTest, HandlerThatEndsWellReportsNothing) {
  int calls = 0;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(runHandler("frmOptions.Command1_Click", [&] { ++calls; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(calls, 1);
}

TEST(HandlerReportTest, ProgramFaultsAreNotSwallowed) {
  // std::logic_error stands for a bug in the program, so it must reach the caller with its type
  // kept rather than become a report line.
  EXPECT_THROW(runHandler("frmMain.Timer1_Timer", [] { throw std::logic_error("bug"); }),
               std::logic_error);
}

}  // namespace
}  // namespace lightstring
