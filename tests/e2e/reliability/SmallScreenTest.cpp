// A screen smaller than the strip's window (640 x 40): the strip still sits at (0, 0) with its
// shape and keeps running, and it does not fight the screen or a window manager over its size in
// an endless round of configure requests and repaints.
#include <gtest/gtest.h>

#include <thread>

#include "ProcessStats.h"
#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 40;
constexpr auto kSettle = std::chrono::seconds(5);
constexpr Rgb kLitBlue{0, 0, 255};
constexpr auto kMeasured = std::chrono::seconds(3);
// Six blinks at 500 ms in three seconds, each one repaint and one placement. The program uses a
// few milliseconds of processor time for one; a program that repaints or re-places itself
// without end takes the whole processor. A tenth of it is far from both.
constexpr auto kMostProcessorTime = std::chrono::milliseconds(300);
// At most a move and a resize answered per blink; an endless round sends hundreds.
constexpr int kMostConfigureNotifies = 12;

// ConfigureNotify events of one window, counted on a connection of their own.
class ConfigureCounter {
 public:
  ConfigureCounter(const std::string& displayName, Window window) : x_(displayName) {
    XSelectInput(x_.display(), window, StructureNotifyMask);
    x_.sync();
  }
  int countFor(std::chrono::milliseconds duration) {
    int count = 0;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(x_.display()) > 0) {
        XEvent event;
        XNextEvent(x_.display(), &event);
        if (event.type == ConfigureNotify) ++count;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return count;
  }

 private:
  XConnection x_;
};

TEST(SmallScreenTest, StripStaysAtTheCornerWithItsShapeWithoutALoop) {
  const struct {
    const char* name;
    bool windowManager;
  } cases[] = {{"with a window manager", true}, {"without a window manager", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XServerSession session(
        {.width = kScreenWidth, .height = kScreenHeight, .windowManager = c.windowManager});
    RunningProgram program(session);
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto g = program.observer.rootGeometry(program.strip);
          return g && g->left == 0 && g->top == 0;
        },
        kSettle))
        << program.observer.rootGeometry(program.strip).value_or(Rect{});
    // Start-up is over at the first blink, which lights bulb 1 (its body at 11, 14).
    ASSERT_TRUE(waitUntil(
        [&] {
          return ScreenImage::capture(program.x, Rect::ofSize(11, 14, 1, 1)).pixel(11, 14) ==
                 kLitBlue;
        },
        kSettle))
        << "bulb 1 never lit";

    ConfigureCounter configures(session.displayName(), program.strip);
    const auto before = ProcessStats::of(program.process.pid());
    ASSERT_TRUE(before);
    const int configureNotifies = configures.countFor(kMeasured);
    const auto after = ProcessStats::of(program.process.pid());
    ASSERT_TRUE(after) << "the program is gone: " << program.process.standardError();
    const auto used = after->cpuTime - before->cpuTime;
    std::cout << c.name << ": " << used.count() << " ms of processor time and " << configureNotifies
              << " ConfigureNotify in " << kMeasured.count() << " s\n";
    EXPECT_LE(used, kMostProcessorTime);
    EXPECT_LE(configureNotifies, kMostConfigureNotifies);

    const Rect geometry = program.observer.rootGeometry(program.strip).value_or(Rect{});
    EXPECT_EQ(geometry, Rect::ofSize(0, 0, 1000, 50)) << "the window is not the size it asks for";
    const PixelMask shape = program.observer.shapeMask(program.strip, ShapeKind::Bounding);
    EXPECT_EQ(shape, program.frames.outline()) << "the shape is not the drawing's outline";
    EXPECT_TRUE(program.process.isRunning()) << program.process.standardError();
  }
}

}  // namespace
}  // namespace lightstring::e2e
