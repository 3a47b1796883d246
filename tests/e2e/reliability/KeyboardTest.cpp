// The strip never takes the keyboard: while it blinks fast, puts itself back on top ten times a
// second and is even clicked, text typed into another window reaches that window whole.
#include <gtest/gtest.h>

#include <thread>

#include "OptionsClicks.h"
#include "RunningProgram.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kBetweenChunks = std::chrono::milliseconds(250);  // a few blinks at 100 ms
constexpr int kBulbX = 16, kBulbY = 20;
const std::vector<std::string> kChunks{
    "The quick brown fox ", "jumps over the lazy dog: ", "0123456789 ", "THE QUICK BROWN FOX\t",
    "~!@#$%^&*()_+ ",       "{}|:\"<>? [];',./ end"};

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<RunningProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    // Blinks, repaints and placements every 100 ms.
    ASSERT_TRUE(applyTheFastestSpeed(*program, std::chrono::seconds(3)));
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
};

TEST_F(KeyboardTest, TextTypedIntoAnotherWindowReachesItWhole) {
  const struct {
    const char* name;
    Rect geometry;
  } cases[] = {{"a window under the strip", Rect::ofSize(0, 0, 600, 120)},
               {"a window away from the strip", Rect::ofSize(300, 400, 400, 200)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow target(session.displayName(), {.geometry = c.geometry, .title = "typing"});
    program->actions.activate(target.id());
    ASSERT_TRUE(target.waitFor([](const TestWindowLog& log) { return log.focused; },
                               std::chrono::seconds(3)));
    target.clearLog();
    std::string typed;
    for (std::size_t i = 0; i < kChunks.size(); ++i) {
      program->input.typeText(kChunks[i]);
      typed += kChunks[i];
      std::this_thread::sleep_for(kBetweenChunks);
      if (i == kChunks.size() / 2) program->input.click(kBulbX, kBulbY);  // a click on the strip
    }
    EXPECT_TRUE(target.waitFor(
        [&](const TestWindowLog& log) { return log.typedText.size() >= typed.size(); },
        std::chrono::seconds(3)));
    EXPECT_EQ(target.log().typedText, typed);
    EXPECT_TRUE(target.log().focused) << "the window lost the focus";
    EXPECT_EQ(target.log().focusIns, 0) << "the focus went away and came back";
    EXPECT_FALSE(program->observer.focusIsWithin(program->strip));
  }
}

}  // namespace
}  // namespace lightstring::e2e
