// The forms on Win32 as the window system holds them: the options window's styles, size and
// controls, the trackbar's settings and its change events from the keyboard, the dialog manager's
// Tab order, and the strip's region, place and stacking. These make real windows, so they
// need a display (under Wine, an X server: DISPLAY).
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "../shape/RegionOfRectangles.h"
#include "EventLoop.h"
#include "options/frmOptions.h"
#include "platform/DefaultInstance.h"
#include "platform/Form.h"
#include "platform/Timer.h"
#include "platform/WindowRegion.h"
#include "strip/frmMain.h"
#include "win32/ControlWindows.h"
#include "win32/FormWindow.h"
#include "win32/NativeTypes.h"

namespace lightstring {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Checks the forms through the Win32 calls any program could make: styles, rectangles and regions
// are read back from the window handles, and input is sent as messages. The options tests make a
// new form each time and find its controls by window class. The strip tests share one pair of
// default instances, shown once before the suite and destroyed after it, so a change made by one
// test stays for the next. Where the result depends on queued messages, a test runs the event loop
// until the state holds or time runs out.
HWND hwndOf(const Form& form) { return form.hWnd().window->hwnd(); }

// The first child of `parent` of `className` (and `text`, when given).
HWND child(HWND parent, const wchar_t* className, const wchar_t* text = nullptr) {
  return FindWindowExW(parent, nullptr, className, text);
}

// GetWindowRect answers in screen coordinates. The RECT is then mapped in place as two points, its
// corners, into the client area of the parent, so the window must have a parent.
RECT rectInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// RECT has no comparison of its own. GoogleTest's templates would not find this one by argument
// lookup, as RECT belongs to the global namespace, so the tests compare inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Win32Test : public testing::Test {
 protected:
  // Registers the trackbar's window class. It runs before the suite's first fixture is
  // constructed, and so before a form makes its slider.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
  }
};

class OptionsWindowTest : public Win32Test {
 protected:
  // The members below are initialised in this order and depend on it: the form gives the window,
  // the window the frame, and the frame the trackbar, which is the frame's child and not the
  // window's.
  frmOptions options;
  HWND window = hwndOf(options);
  HWND frame = child(window, L"LightstringPictureBox");
  HWND trackbar = child(frame, TRACKBAR_CLASSW);
  HWND button = child(window, L"BUTTON");
  HWND edit = child(window, L"EDIT");
};

TEST_F(OptionsWindowTest, IsAFixedCaptionedWindowWithCloseBoxOnlyAndA121By113ClientArea) {
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // WS_CAPTION is made of two bits, so the whole mask is compared; a plain bit test would pass
  // with only one of them set.
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "off the task bar";
  RECT client{};
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 121);
  EXPECT_EQ(client.bottom, 113);
  EXPECT_EQ(ControlWindows::windowText(window), "Options");
}

TEST_F(OptionsWindowTest, ControlsAreChildWindowsAtTheirPixelPlaces) {
  const HWND label1 = child(window, L"STATIC", L"Lights Speed");
  const HWND label2 = child(window, L"STATIC", L"Very Slow");
  ASSERT_TRUE(label1 && label2 && frame && trackbar && button && edit);
  // Places are relative to each control's own parent. Slider1 therefore starts at 0, 0 in Picture1
  // and has its outer size, 113 - 8 = 105 by 57 - 24 = 33. Text1 starts at y = 192, below the
  // client area's height of 113, so it exists without being seen.
  const struct {
    const char* name;
    HWND window;
    RECT place;
  } cases[] = {{"Label1", label1, {8, 8, 113, 25}},     {"Picture1", frame, {8, 24, 113, 57}},
               {"Slider1", trackbar, {0, 0, 105, 33}},  {"Label2", label2, {8, 63, 113, 80}},
               {"Command1", button, {8, 80, 113, 105}}, {"Text1", edit, {8, 192, 113, 211}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(rectInParent(c.window) == c.place);
  }
  EXPECT_FALSE(GetWindowLongW(label1, GWL_STYLE) & SS_CENTER);
  EXPECT_TRUE(GetWindowLongW(label2, GWL_STYLE) & SS_CENTER);
  EXPECT_TRUE(GetWindowLongW(frame, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << "the sunken border";
  // BS_PUSHBUTTON is zero and cannot be tested as a bit; the type bits are masked out and
  // compared.
  EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "no default";
  EXPECT_EQ(ControlWindows::windowText(edit), "500");
}

TEST_F(OptionsWindowTest, TrackbarRunsFromOneToFiveInSmallStepsOfOneAndPagesOfHundred) {
  EXPECT_TRUE(GetWindowLongW(trackbar, GWL_STYLE) & TBS_AUTOTICKS);
  EXPECT_FALSE(GetWindowLongW(trackbar, GWL_STYLE) & TBS_VERT);
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 5);
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 1);
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETLINESIZE, 0, 0), 1);
  // A page is larger than the whole range, so Page Up and Page Down go straight to an end.
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 100);
  EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 5) << "a tick at every position";
}

// The trackbar's own keyboard handling moves it and notifies its parent, the picture box, with
// WM_HSCROLL: the Change event names the speed, however many notifications a move sends.
TEST_F(OptionsWindowTest, KeysMoveTheSliderAndEveryMoveRaisesOneChange) {
  int changes = 0;
  // The handler counts the event and then runs the form's own Slider1_Change, which the checks of
  // speed and interval rely on.
  options.Slider1.onChange("frmOptions.Slider1_Change", [&] {
    ++changes;
    options.Slider1_Change();
  });
  // Each step starts where the one before ended: 1, 2, 5, 4, 1, 5. The interval is 600 - 100 *
  // position, so position 2 gives 400 and position 5 gives 100.
  const struct {
    const char* name;
    WPARAM key;
    std::int32_t position;
    const char* speed;
    const char* interval;
  } steps[] = {{"Right", VK_RIGHT, 2, "Slow", "400"},
               {"Page Down from 2", VK_NEXT, 5, "Very Fast", "100"},
               {"Left", VK_LEFT, 4, "Fast", "200"},
               {"Page Up from 4", VK_PRIOR, 1, "Very Slow", "500"},
               {"End", VK_END, 5, "Very Fast", "100"}};
  int expectedChanges = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // SendMessageW returns only after the window has handled the key, so the results can be
    // checked without running events, and the trackbar needs no focus.
    SendMessageW(trackbar, WM_KEYDOWN, step.key, 0);
    SendMessageW(trackbar, WM_KEYUP, step.key, 0);
    EXPECT_EQ(options.Slider1.value(), step.position);
    EXPECT_EQ(options.Label2.caption(), step.speed);
    EXPECT_EQ(options.Text1.text(), step.interval);
    EXPECT_EQ(changes, ++expectedChanges);
  }
  SendMessageW(trackbar, WM_KEYDOWN, VK_RIGHT, 0);  // already at the end: no move, no event
  EXPECT_EQ(changes, expectedChanges);
}

TEST_F(OptionsWindowTest, FocusStartsAtApplyAndTabGoesToTheSliderTheTextBoxAndBack) {
  options.Show();
  SetActiveWindow(window);  // this thread's active window, whoever has the display's focus
  EXPECT_TRUE(runEventsUntil([&] { return GetFocus() == button; }, 3000ms));
  ASSERT_EQ(GetFocus(), button);
  for (HWND next : {trackbar, edit, button}) {
    // The message is built by hand and given straight to the dialog manager. GetFocus names the
    // control the previous round reached, so each Tab goes on from there.
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(window, &tab));
    EXPECT_EQ(GetFocus(), next);
  }
}

// The whole program's two forms through their default instances, as start-up makes them.
class StripTest : public Win32Test {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base's, which must be called by name or the trackbar class would not
    // be registered for these forms.
    Win32Test::SetUpTestSuite();
    defaultInstance<frmMain>().Show();
    // Shown at its place, with its region.
    HWND strip = hwndOf(defaultInstance<frmMain>());
    const bool shown = runEventsUntil(
        [&] {
          RECT place{};
          GetWindowRect(strip, &place);
          // GetWindowRgn copies into a region that already exists and returns ERROR for a window
          // without one. The copy is the caller's, so each poll deletes its own.
          HRGN region = CreateRectRgn(0, 0, 0, 0);
          const bool hasRegion = GetWindowRgn(strip, region) != ERROR;
          DeleteObject(region);
          return IsWindowVisible(strip) && place == (RECT{0, 0, 1000, 50}) && hasRegion;
        },
        5000ms);
    if (!shown) ADD_FAILURE() << "the strip never showed at its place with its region";
  }
  static void TearDownTestSuite() { DefaultInstances::destroyAll(); }

  frmMain& strip = defaultInstance<frmMain>();
  frmOptions& options = defaultInstance<frmOptions>();
  HWND window = hwndOf(strip);
};

TEST_F(StripTest, IsATopMostToolPopUpAtTheCornerThatNeverActivates) {
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "off the task bar";
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
  RECT place{};
  GetWindowRect(window, &place);
  EXPECT_TRUE(place == (RECT{0, 0, 1000, 50}));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_NE(GetForegroundWindow(), window);
}

TEST_F(StripTest, WindowRegionIsTheUnlitPicturesOutline) {
  // An empty region to receive the window's; the comparison below is by rectangles, since the copy
  // has its own handle.
  WindowRegion region(NativeRegionPointer(new NativeRegion(CreateRectRgn(0, 0, 0, 0))));
  ASSERT_NE(GetWindowRgn(window, region.native()->hrgn), ERROR);
  const Region shape = test::regionOf(region.rectangles());
  EXPECT_EQ(shape.area(), 6236);
  EXPECT_EQ(shape.boundingRect(), (Rect{0, 0, 850, 28}));
  ASSERT_TRUE(strip.ShapeRegion);
  EXPECT_EQ(strip.ShapeRegion->rectangles(), region.rectangles());
  EXPECT_NE(strip.ShapeRegion->native()->hrgn, region.native()->hrgn);
}

TEST_F(StripTest, ApplyClickedAtVeryFastGivesBothTimers100Milliseconds) {
  HWND trackbar = child(child(hwndOf(options), L"LightstringPictureBox"), TRACKBAR_CLASSW);
  // End moves the slider to position 5, an interval of 100; only the click on the button then
  // passes it to the strip's timers.
  SendMessageW(trackbar, WM_KEYDOWN, VK_END, 0);
  SendMessageW(child(hwndOf(options), L"BUTTON"), BM_CLICK, 0, 0);
  EXPECT_TRUE(strip.Timer1.enabled());
  EXPECT_EQ(strip.Timer1.interval(), 100);
  EXPECT_EQ(strip.Timer2.interval(), 100);
  // The blink goes on at the new speed: about five frames a half second.
  const Picture& a = strip.Picture1.picture();
  int changes = 0;
  bool showedA = strip.picture().sharesImageWith(a);
  const auto end = Clock::now() + 500ms;
  while (Clock::now() < end) {
    runEventsFor(10ms);
    // Counts switches between frame A and anything else. At 100 milliseconds a frame, 500
    // milliseconds hold about five, and the bounds of 3 and 6 leave room for late ticks and for
    // where in a frame the watch begins.
    if (strip.picture().sharesImageWith(a) != showedA) {
      showedA = !showedA;
      ++changes;
    }
  }
  EXPECT_GE(changes, 3);
  EXPECT_LE(changes, 6);
}

}  // namespace
}  // namespace lightstring
