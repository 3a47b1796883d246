// A window of the test's own, on a connection of its own (a separate client), painted in one
// colour, optionally shaped, that records the input and requests it receives.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Rgb.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "shape/Rect.h"

namespace lightstring::e2e {

using namespace std::chrono_literals;

struct TestWindowOptions {
  Rect geometry = Rect::ofSize(100, 100, 200, 100);  // root coordinates of the inside
  Rgb colour{0x20, 0xA0, 0x40};
  std::string title = "lightstring e2e window";
  std::string wmClass = "lightstring-e2e";
  // Window coordinates; none keeps the kind unshaped.
  std::optional<std::vector<Rect>> boundingShape = std::nullopt;
  std::optional<std::vector<Rect>> inputShape = std::nullopt;
  bool decorated = false;    // false: _MOTIF_WM_HINTS ask for no frame decoration
  bool acceptsFocus = true;  // WM_HINTS input
  bool above = false;        // asks the window manager for _NET_WM_STATE_ABOVE once mapped
  // _NET_WM_STATE_ABOVE set before the map instead, so that the manager maps the window straight
  // into the top-most band (and the constructor waits for the state all the same).
  bool aboveWhenMapped = false;
  bool overrideRedirect = false;
  // _NET_WM_WINDOW_TYPE_<windowType>, set before the window is mapped ("DESKTOP"); none leaves
  // the window normal.
  std::optional<std::string> windowType = std::nullopt;
};

// What the window has received so far.
struct TestWindowLog {
  struct Button {
    int rootX = 0;
    int rootY = 0;
    unsigned button = 0;
  };
  std::vector<Button> buttonPresses;
  std::vector<KeySym> keyPresses;
  std::string typedText;
  int exposes = 0;           // sent by the server
  int syntheticExposes = 0;  // sent by a client
  int deleteRequests = 0;    // WM_DELETE_WINDOW
  int focusIns = 0;
  bool focused = false;  // after the last FocusIn or FocusOut
};

constexpr std::chrono::milliseconds kTestWindowMapTimeout = 5s;

class TestWindow {
 public:
  // Creates and maps the window, then waits until it is viewable (and above, if asked).
  // Throws std::runtime_error when that does not happen within kTestWindowMapTimeout.
  TestWindow(const std::string& displayName, const TestWindowOptions& options);
  // Destroys the window and waits, bounded, until the window manager has let go of it.
  ~TestWindow();

  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  Window id() const { return window_; }
  const TestWindowOptions& options() const { return options_; }

  // Reads every event that has arrived, then returns the record.
  const TestWindowLog& log();
  // Polls log() until `condition` holds; false at `timeout`.
  bool waitFor(const std::function<bool(const TestWindowLog&)>& condition,
               std::chrono::milliseconds timeout);
  // Forgets what was recorded (the focus state stays).
  void clearLog();

  // The inside in root coordinates, as this client sees its own window.
  Rect geometry();
  // Sets the shape of `kind` again (window coordinates), as a program reshaping itself would.
  void setShape(ShapeKind kind, const std::vector<Rect>& rects);

 private:
  void handle(XEvent& event);

  XConnection x_;
  TestWindowOptions options_;
  Window window_ = None;
  TestWindowLog log_;
};

}  // namespace lightstring::e2e
