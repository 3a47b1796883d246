// Qt's scaling on (QT_SCALE_FACTOR=2): what the strip draws and its shape agree pixel for pixel:
// no pixel of the desktop inside the drawing, no drawn pixel outside the shape.
#include <gtest/gtest.h>

#include "LightStringFrames.h"
#include "ProgramEnvironment.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "Wait.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "XServerSession.h"

namespace lightstring::e2e {
namespace {

constexpr int kScale = 2;
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr int kCaptures = 4;
constexpr auto kBlinkTimeout = std::chrono::milliseconds(500 + 700);

TEST(ScalingTest, WithQtScaledTwiceTheDrawingAndTheShapeAgreePixelForPixel) {
  // Wide enough for the strip at twice its size, tall enough that the centred options window
  // stays clear of it.
  XServerSession session({.width = 2100, .height = 800});
  EnvironmentChanges environment = programEnvironment(session.temporaryDirectory());
  environment["QT_SCALE_FACTOR"] = std::to_string(kScale);
  ChildProcess program = session.launchProgram(LIGHTSTRING_PROGRAM, {}, environment);
  XConnection x(session.displayName());
  WindowObserver observer(x);
  const auto strip =
      observer.waitForClient({.pid = program.pid(), .title = "lightstring"}, kStartTimeout);
  ASSERT_TRUE(strip) << program.standardError();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto g = observer.rootGeometry(*strip);
        return g && g->left == 0 && g->top == 0;
      },
      std::chrono::seconds(5)));
  const Rect window = observer.rootGeometry(*strip).value_or(Rect{});
  std::cout << "strip window " << window << " at QT_SCALE_FACTOR=" << kScale << "\n";

  const LightStringFrames frames;
  const Rect scaled = Rect::ofSize(0, 0, 1000 * kScale, 50 * kScale);
  const auto shownNow = [&] {
    return frames.classify(ScreenImage::capture(x, scaled), session.desktopColour(), kScale);
  };
  // Past the first blink: frame A or B on the screen.
  ASSERT_TRUE(waitUntil(
      [&] {
        const Frame shown = shownNow();
        return shown == Frame::A || shown == Frame::B;
      },
      kBlinkTimeout))
      << "no blink within " << kBlinkTimeout.count() << " ms";
  for (int capture = 0; capture < kCaptures; ++capture) {
    SCOPED_TRACE("capture " + std::to_string(capture));
    // Each pixel of the picture a 2 x 2 block of its own colour, the desktop elsewhere: a pixel
    // of the desktop inside the drawing is a seam between drawing and shape, a drawn pixel
    // outside it is a shape too large.
    const PictureComparison shown =
        frames.compare(ScreenImage::capture(x, scaled), session.desktopColour(), kScale);
    EXPECT_TRUE(shown.exact()) << "not the picture scaled twice: " << shown.describe();
    // The next capture is of the next blink.
    EXPECT_TRUE(waitUntil(
        [&] {
          const Frame next = shownNow();
          return next != shown.shown && (next == Frame::A || next == Frame::B);
        },
        kBlinkTimeout))
        << "the strip stopped blinking";
  }
  EXPECT_TRUE(program.isRunning()) << program.standardError();
  program.terminate();
}

}  // namespace
}  // namespace lightstring::e2e
