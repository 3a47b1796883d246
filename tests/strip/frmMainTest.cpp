// The light strip window: its design state, load sequence, shape, placement and blink cycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "../shape/RegionOfRectangles.h"
#include "../shape/ShapePrinters.h"
#include "platform/DefaultInstance.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

constexpr std::int64_t kUnlitShapePixels = 6236;

// The rectangles of the form's ShapeRegion, or none when it has no region.
std::optional<std::vector<Rect>> shapeOf(const frmMain& form) {
  if (!form.ShapeRegion) return std::nullopt;
  return form.ShapeRegion->rectangles();
}

class frmMainTest : public testing::Test {
 protected:
  // Loading shows the options window's default instance: it goes after every test.
  void TearDown() override { DefaultInstances::destroyAll(); }
  frmMain form;
};

TEST_F(frmMainTest, StartsAsDesigned) {
  EXPECT_TRUE(form.Timer1.enabled());
  EXPECT_FALSE(form.Timer2.enabled());
  EXPECT_EQ(form.Timer1.interval(), 500);
  EXPECT_EQ(form.Timer2.interval(), 500);
  EXPECT_FALSE(form.ShapeRegion.has_value());
  EXPECT_FALSE(form.isLoaded());
  // The form and Picture3 show the unlit picture, Picture1 frame A and Picture2 frame B: three
  // different pictures of one outline.
  EXPECT_TRUE(form.picture().sharesImageWith(form.Picture3.picture()));
  EXPECT_FALSE(form.picture().sharesImageWith(form.Picture1.picture()));
  EXPECT_FALSE(form.Picture1.picture().sharesImageWith(form.Picture2.picture()));
  const struct {
    const char* name;
    const PictureBox& box;
    Rect rect;
  } boxes[] = {{"Picture1", form.Picture1, Rect::ofSize(0, 32, 850, 36)},
               {"Picture2", form.Picture2, Rect::ofSize(0, 64, 850, 36)},
               {"Picture3", form.Picture3, Rect::ofSize(0, 96, 850, 36)}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.box.rect(), b.rect);
  }
}

TEST_F(frmMainTest, LoadSetsTheColourKeyAndCutsTheWindowToTheUnlitOutline) {
  form.Form_Load();
  EXPECT_EQ(form.CommonDialog1.color(), 0xFFFFFF);
  ASSERT_TRUE(form.ShapeRegion.has_value());
  const Region shape = test::regionOf(form.ShapeRegion->rectangles());
  EXPECT_EQ(shape.area(), kUnlitShapePixels);
  EXPECT_EQ(shape.boundingRect(), (Rect{0, 0, 850, 28}));
  // Exactly the non-white pixels of the picture, nothing of the rows below.
  const Picture& picture = form.picture();
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 1000; ++x) {
      const bool drawn =
          picture.colorAt(x, y) != kColorInvalid && picture.colorAt(x, y) != 0xFFFFFF;
      ASSERT_EQ(shape.contains(x, y), drawn) << x << "," << y;
    }
  }
}

TEST_F(frmMainTest, ShownWindowIsPlacedAtTheTopLeftCornerAtItsSize) {
  form.Show();
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowTitle().isEmpty()) window = w;
  }
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Placing may take the platform a round of events after the window shows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == QRect(0, 0, 1000, 50); }, 5000))
      << window->geometry().x() << ", " << window->geometry().y() << ", "
      << window->geometry().width() << " x " << window->geometry().height();
  EXPECT_TRUE(form.isLoaded());
}

TEST_F(frmMainTest, UnloadKeepsTheLastShape) {
  form.Show();
  const auto applied = shapeOf(form);
  form.unload();
  EXPECT_FALSE(form.isLoaded());
  EXPECT_EQ(shapeOf(form), applied);
}

// The blink states, entered from outside as "Apply" does: A due (Timer1 on), B due (Timer2 on),
// both due (Timer1 switched on while Timer2 runs).
enum class Due { A, B, Both };

void enter(frmMain& form, Due due) {
  if (due != Due::A) form.Timer1_Timer();  // shows frame A, hands the turn to Timer2
  if (due == Due::Both) form.Timer1.setEnabled(true);
}

TEST_F(frmMainTest, EachTickShowsItsFrameAndHandsTheTurnOver) {
  const struct {
    const char* name;
    Due state;
    int tickOf;  // 1 or 2
    bool showsFrameA;
    bool timer1After;
    bool timer2After;
  } cases[] = {
      {"A due, Timer1 ticks", Due::A, 1, true, false, true},
      {"B due, Timer2 ticks", Due::B, 2, false, true, false},
      {"both due, Timer1 ticks", Due::Both, 1, true, false, true},
      {"both due, Timer2 ticks", Due::Both, 2, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmMain fresh;
    fresh.Form_Load();
    const auto shape = shapeOf(fresh);
    enter(fresh, c.state);
    c.tickOf == 1 ? fresh.Timer1_Timer() : fresh.Timer2_Timer();
    const PictureBox& expected = c.showsFrameA ? fresh.Picture1 : fresh.Picture2;
    EXPECT_TRUE(fresh.picture().sharesImageWith(expected.picture()));
    EXPECT_EQ(fresh.Timer1.enabled(), c.timer1After);
    EXPECT_EQ(fresh.Timer2.enabled(), c.timer2After);
    EXPECT_EQ(shapeOf(fresh), shape);
    EXPECT_EQ(fresh.Timer1.interval(), 500);
    EXPECT_EQ(fresh.Timer2.interval(), 500);
  }
}

TEST_F(frmMainTest, AnyInterleavingOfTicksAndApplyKeepsOneTimerRunning) {
  form.Form_Load();
  const auto shape = shapeOf(form);
  // A fixed pseudo-random walk: 0 ticks the running timer (Timer1 first when both run),
  // 1 ticks Timer2 when it runs, 2 switches Timer1 on as "Apply" does.
  std::uint32_t seed = 12345;
  for (int step = 0; step < 2000; ++step) {
    seed = seed * 1664525u + 1013904223u;
    switch ((seed >> 16) % 3) {
      case 0:
        form.Timer1.enabled() ? form.Timer1_Timer() : form.Timer2_Timer();
        ASSERT_NE(form.Timer1.enabled(), form.Timer2.enabled()) << "after a tick, step " << step;
        break;
      case 1:
        if (form.Timer2.enabled()) form.Timer2_Timer();
        break;
      case 2:
        form.Timer1.setEnabled(true);
        break;
    }
    ASSERT_TRUE(form.Timer1.enabled() || form.Timer2.enabled()) << "step " << step;
    // Both run only while frame A shows.
    if (form.Timer1.enabled() && form.Timer2.enabled()) {
      ASSERT_TRUE(form.picture().sharesImageWith(form.Picture1.picture())) << "step " << step;
    }
  }
  EXPECT_EQ(shapeOf(form), shape);
}

TEST_F(frmMainTest, TimersDriveTheCycleOnTheirOwn) {
  form.Timer1.setInterval(20);
  form.Timer2.setInterval(20);
  form.Show();
  bool sawA = false;
  bool sawB = false;
  for (int i = 0; i < 400 && !(sawA && sawB); ++i) {
    QTest::qWait(5);
    sawA = sawA || form.picture().sharesImageWith(form.Picture1.picture());
    sawB = sawB || form.picture().sharesImageWith(form.Picture2.picture());
  }
  EXPECT_TRUE(sawA);
  EXPECT_TRUE(sawB);
}

}  // namespace
}  // namespace lightstring
