// Qt's scaling on (QT_SCALE_FACTOR=2): what the strip draws and its shape agree pixel for pixel:
// no pixel of the desktop inside the drawing, no drawn pixel outside the shape.
#include <gtest/gtest.h>

#include "LightStringFrames.h"
#include "ProgramEnvironment.h"
#include "ScreenImage.h"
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

// Which picture a capture shows, read at the scaled pixels' top-left corners; nullopt when it
// is none of them everywhere.
std::optional<Frame> scaledFrame(const LightStringFrames& frames, const ScreenImage& screen,
                                 const Rect& window) {
  for (Frame frame : {Frame::Unlit, Frame::A, Frame::B}) {
    bool all = true;
    for (int y = 0; y < 28 && all; ++y) {
      for (int x = 0; x < 850 && all; ++x) {
        if (!frames.outline().contains(x, y)) continue;
        all = screen.pixel(window.x + x * kScale, window.y + y * kScale) ==
              frames.colour(frame, x, y);
      }
    }
    if (all) return frame;
  }
  return std::nullopt;
}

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
        return g && g->x == 0 && g->y == 0;
      },
      std::chrono::seconds(5)));
  const Rect window = observer.rootGeometry(*strip).value_or(Rect{});
  std::cout << "strip window " << window << " at QT_SCALE_FACTOR=" << kScale << "\n";

  const LightStringFrames frames;
  const auto shownNow = [&] {
    return scaledFrame(frames, ScreenImage::capture(x, window), window);
  };
  // Past the first blink: frame A or B on the screen.
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::optional<Frame> shown = shownNow();
        return shown == Frame::A || shown == Frame::B;
      },
      kBlinkTimeout))
      << "no blink within " << kBlinkTimeout.count() << " ms";
  const PixelMask shape = observer.shapeMask(*strip, ShapeKind::Bounding);
  ASSERT_GT(shape.count(), 0);
  for (int capture = 0; capture < kCaptures; ++capture) {
    SCOPED_TRACE("capture " + std::to_string(capture));
    const ScreenImage screen = ScreenImage::capture(x, window);
    int desktopInside = 0;
    int drawnOutside = 0;
    for (int y = 0; y < window.height; ++y) {
      for (int xx = 0; xx < window.width; ++xx) {
        const bool desktop = screen.pixel(window.x + xx, window.y + y) == session.desktopColour();
        if (shape.contains(xx, y) && desktop) ++desktopInside;
        if (!shape.contains(xx, y) && !desktop) ++drawnOutside;
      }
    }
    EXPECT_EQ(desktopInside, 0) << "desktop pixels inside the shape: a seam in the drawing";
    EXPECT_EQ(drawnOutside, 0) << "drawn pixels outside the shape";

    // Inside, each pixel of the picture shows as a 2 x 2 block of its own colour.
    const std::optional<Frame> shown = scaledFrame(frames, screen, window);
    ASSERT_TRUE(shown) << "the capture shows none of the pictures";
    int wrong = 0;
    for (int y = 0; y < window.height; ++y) {
      for (int xx = 0; xx < window.width; ++xx) {
        if (!shape.contains(xx, y)) continue;
        const int px = xx / kScale, py = y / kScale;
        if (!frames.outline().contains(px, py) ||
            !(screen.pixel(window.x + xx, window.y + y) == frames.colour(*shown, px, py))) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the shape that are not the " << nameOf(*shown)
                        << " picture scaled twice";
    // The next capture is of the next blink.
    EXPECT_TRUE(waitUntil(
        [&] {
          const std::optional<Frame> next = shownNow();
          return next && next != shown;
        },
        kBlinkTimeout))
        << "the strip stopped blinking";
  }
  EXPECT_TRUE(program.isRunning()) << program.standardError();
  program.terminate();
}

}  // namespace
}  // namespace lightstring::e2e
