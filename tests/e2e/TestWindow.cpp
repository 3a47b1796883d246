// A window of the test's own, on a connection of its own (a separate client), painted in one
// colour, optionally shaped, that records the input and requests it receives.
#include "TestWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Wait.h"
#include "WindowActions.h"
#include "WindowObserver.h"
#include "XErrorTrap.h"

namespace lightstring::e2e {

namespace {

// ClientMessages need no bit here: one sent with an empty event mask goes to the client that
// created the window. The StructureNotify events selected here match no case in handle() and are
// dropped there.
constexpr long kEventMask =
    ButtonPressMask | KeyPressMask | ExposureMask | FocusChangeMask | StructureNotifyMask;
// Marks the decorations word, the third of the five, as valid. A zero in that word then asks for
// no decoration, while without this bit the zero would be ignored.
constexpr unsigned long kMotifHintsDecorations = 1L << 1;
constexpr int kMotifHintsWords = 5;
constexpr int kTypedTextBuffer = 32;

// Widens each channel from 8 to 16 bits by repeating the byte: 0x20 * 0x101 = 0x2020, and 0xFF
// becomes 0xFFFF, so full intensity stays full. XAllocColor then writes the pixel value into the
// same struct.
unsigned long pixelOf(Display* display, int screen, Rgb colour) {
  XColor exact{};
  exact.red = static_cast<unsigned short>(colour.red * 0x101);
  exact.green = static_cast<unsigned short>(colour.green * 0x101);
  exact.blue = static_cast<unsigned short>(colour.blue * 0x101);
  XAllocColor(display, DefaultColormap(display, screen), &exact);
  return exact.pixel;
}

// Replaces the whole shape of that kind, as ShapeSet does not merge with the old one. An empty
// list therefore leaves an empty region, which is not the same as an unshaped window. Unsorted
// promises the server nothing about the order of the rectangles. Coordinates and sizes must fit
// the 16-bit fields of XRectangle.
void applyShape(Display* display, Window window, int kind, const std::vector<Rect>& rects) {
  std::vector<XRectangle> xRects;
  for (const Rect& r : rects) {
    xRects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                      static_cast<unsigned short>(r.width()),
                      static_cast<unsigned short>(r.height())});
  }
  XShapeCombineRectangles(display, window, kind, 0, 0, xRects.data(),
                          static_cast<int>(xRects.size()), ShapeSet, Unsorted);
}

}  // namespace

// Everything the window manager reads on mapping (hints, type, state, shapes) is set before
// XMapRaised. Only then does the constructor poll for the result, through a second connection. The
// destructor does not run when a constructor throws, so each failure path destroys the window
// itself.
TestWindow::TestWindow(const std::string& displayName, const TestWindowOptions& options)
    : x_(displayName), options_(options) {
  Display* display = x_.display();
  const Rect& g = options_.geometry;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = pixelOf(display, x_.screen(), options_.colour);
  attributes.event_mask = kEventMask;
  attributes.override_redirect = options_.overrideRedirect ? True : False;
  // The border width is 0, so the requested geometry is exactly the inside of the window.
  window_ =
      XCreateWindow(display, x_.root(), g.left, g.top, static_cast<unsigned>(g.width()),
                    static_cast<unsigned>(g.height()), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);

  XStoreName(display, window_, options_.title.c_str());
  XChangeProperty(display, window_, x_.atom("_NET_WM_NAME"), x_.atom("UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(options_.title.data()),
                  static_cast<int>(options_.title.size()));
  // XClassHint takes pointers to mutable characters, hence the two copies. Instance and class get
  // the same text, so a query by either finds the window.
  std::string instance = options_.wmClass;
  std::string className = options_.wmClass;
  XClassHint classHint{instance.data(), className.data()};
  XSetClassHint(display, window_, &classHint);
  // Xlib reads format 32 data as an array of long, even where long has 64 bits. A pid_t passed
  // here directly would be read past its end.
  const long pid = getpid();
  XChangeProperty(display, window_, x_.atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  // The window manager places the window where we ask instead of where it would like.
  XSizeHints sizeHints{};
  sizeHints.flags = USPosition | USSize | PWinGravity;
  sizeHints.x = g.left;
  sizeHints.y = g.top;
  sizeHints.width = g.width();
  sizeHints.height = g.height();
  sizeHints.win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, window_, &sizeHints);

  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = options_.acceptsFocus ? True : False;
  wmHints.initial_state = NormalState;
  XSetWMHints(display, window_, &wmHints);

  // Announcing this protocol makes a window manager send a message on close. Without it, the
  // manager may cut the client's connection instead.
  Atom deleteWindow = x_.atom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window_, &deleteWindow, 1);

  if (!options_.decorated) {
    const std::array<long, kMotifHintsWords> motif{static_cast<long>(kMotifHintsDecorations), 0, 0,
                                                   0, 0};
    XChangeProperty(display, window_, x_.atom("_MOTIF_WM_HINTS"), x_.atom("_MOTIF_WM_HINTS"), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(motif.data()),
                    kMotifHintsWords);
  }
  if (options_.windowType) {
    // The option holds only the suffix: "DESKTOP" becomes _NET_WM_WINDOW_TYPE_DESKTOP.
    const Atom type = x_.atom("_NET_WM_WINDOW_TYPE_" + *options_.windowType);
    XChangeProperty(display, window_, x_.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
  }
  // A client may write _NET_WM_STATE itself only before mapping. Afterwards the state belongs to
  // the window manager and is changed by a message to the root, as setAbove() does below.
  if (options_.aboveWhenMapped) {
    const Atom above = x_.atom("_NET_WM_STATE_ABOVE");
    XChangeProperty(display, window_, x_.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
  }
  if (options_.boundingShape) applyShape(display, window_, ShapeBounding, *options_.boundingShape);
  if (options_.inputShape) applyShape(display, window_, ShapeInput, *options_.inputShape);

  XMapRaised(display, window_);
  x_.sync();

  XConnection probe(displayName);
  WindowObserver observer(probe);
  if (!waitUntil([&] { return observer.isViewable(window_); }, kTestWindowMapTimeout)) {
    XDestroyWindow(display, window_);
    throw std::runtime_error("test window \"" + options_.title + "\" did not become viewable");
  }
  // Both options end in the same wait. They differ in whether the state was already set at the map
  // or is requested now that the window is viewable.
  if (options_.above || options_.aboveWhenMapped) {
    if (options_.above) WindowActions(x_).setAbove(window_, true);
    if (!waitUntil([&] { return observer.hasNetWmState(window_, "_NET_WM_STATE_ABOVE"); },
                   kTestWindowMapTimeout)) {
      XDestroyWindow(display, window_);
      throw std::runtime_error("the window manager did not keep \"" + options_.title + "\" above");
    }
  }
}

TestWindow::~TestWindow() {
  {
    // The window may already be gone, which makes the destroy request an X error. The inner block
    // ends the trap before the polling starts.
    XErrorTrap trap(x_.display());
    XDestroyWindow(x_.display(), window_);
  }
  // The next connection may get this connection's ids, and so the next window this one's id:
  // wait until the window manager has let go of it, or it would act on the new window.
  WindowObserver observer(x_);
  // A window missing from the client list, such as an override-redirect one, ends this at the
  // first poll. After a timeout destruction simply goes on. The connection stays open throughout,
  // because members are destroyed after this body.
  waitUntil(
      [&] {
        const auto clients = observer.clientList();
        return std::find(clients.begin(), clients.end(), window_) == clients.end();
      },
      kTestWindowMapTimeout);
}

// Turns one event into an entry of log_. Events for other windows on this connection are ignored.
void TestWindow::handle(XEvent& event) {
  if (event.xany.window != window_) return;
  switch (event.type) {
    case ButtonPress:
      log_.buttonPresses.push_back(
          {event.xbutton.x_root, event.xbutton.y_root, event.xbutton.button});
      break;
    // A key without text, such as an arrow, gives length 0: its keysym is recorded while typedText
    // stays as it was. The max() keeps a negative length from becoming a huge size.
    case KeyPress: {
      char text[kTypedTextBuffer];
      KeySym keysym = NoSymbol;
      const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
      log_.keyPresses.push_back(keysym);
      log_.typedText.append(text, static_cast<std::size_t>(std::max(length, 0)));
      break;
    }
    case Expose:
      // The server sets send_event on whatever arrives through XSendEvent, which tells a client's
      // Expose from a real one.
      ++(event.xexpose.send_event ? log_.syntheticExposes : log_.exposes);
      break;
    case FocusIn:
      // A pointer crossing or a grab does not move the keyboard focus.
      if (event.xfocus.detail != NotifyPointer) {
        ++log_.focusIns;
        log_.focused = true;
      }
      break;
    case FocusOut:
      // NotifyInferior means the focus went to a child of this window, so it still counts as
      // focused.
      if (event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior) {
        log_.focused = false;
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == x_.atom("WM_PROTOCOLS") &&
          static_cast<Atom>(event.xclient.data.l[0]) == x_.atom("WM_DELETE_WINDOW")) {
        ++log_.deleteRequests;
      }
      break;
    default:
      break;
  }
}

// The sync comes first so that events caused by earlier requests are in the queue before it is
// drained. The returned reference is to the live record, so a later log() or clearLog() changes
// what the caller sees.
const TestWindowLog& TestWindow::log() {
  x_.sync();
  while (XPending(x_.display()) > 0) {
    XEvent event;
    XNextEvent(x_.display(), &event);
    handle(event);
  }
  return log_;
}

// Each poll drains the queue through log(), so the condition sees fresh data every time. It is
// checked at least once, even with a zero timeout.
bool TestWindow::waitFor(const std::function<bool(const TestWindowLog&)>& condition,
                         std::chrono::milliseconds timeout) {
  return waitUntil([&] { return condition(log()); }, timeout);
}

// Events that have already arrived are read first. Otherwise they would be counted by the next
// log() as if they had come after the clearing.
void TestWindow::clearLog() {
  log();
  const bool focused = log_.focused;
  log_ = {};
  log_.focused = focused;
}

// The x and y among the attributes are relative to the parent, which may be the window manager's
// frame. The origin is translated to the root instead: an inside at (4, 24) in a borderless frame
// at (100, 100) gives (104, 124).
Rect TestWindow::geometry() {
  XWindowAttributes attributes{};
  XGetWindowAttributes(x_.display(), window_, &attributes);
  int rootX = 0;
  int rootY = 0;
  Window child = None;
  XTranslateCoordinates(x_.display(), window_, x_.root(), 0, 0, &rootX, &rootY, &child);
  return Rect::ofSize(rootX, rootY, attributes.width, attributes.height);
}

void TestWindow::setShape(ShapeKind kind, const std::vector<Rect>& rects) {
  applyShape(x_.display(), window_, kind == ShapeKind::Bounding ? ShapeBounding : ShapeInput,
             rects);
  x_.sync();
}

}  // namespace lightstring::e2e
