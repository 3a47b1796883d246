// A suite whose cases share one X session, made with `Suite::sessionOptions()`, and each start
// the program on it afresh and wait until its strip is placed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "RunningProgram.h"
#include "ShapePrinters.h"

namespace lightstring::e2e {

template <typename Suite>
class PlacedProgramSuite : public testing::Test {
 protected:
  static constexpr auto kSettle = std::chrono::seconds(5);

  static void SetUpTestSuite() { session = new XServerSession(Suite::sessionOptions()); }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }

  void SetUp() override {
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }
  void TearDown() override { program.reset(); }

  static inline XServerSession* session = nullptr;
  std::unique_ptr<RunningProgram> program;
};

}  // namespace lightstring::e2e
