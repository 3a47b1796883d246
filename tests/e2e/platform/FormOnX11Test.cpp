// A form of the Qt platform layer on a real X server, in this process: each new picture reaches
// the screen with one Paint event, the pixmaps kept for copying pictures are made once per
// picture and freed with the picture or with the window, a form shown maximized that places
// itself at its first Paint is painted only at its place, and a form with a placement is a window
// that no manager takes over, shown there from its first map on, held to its size, unshadowed,
// and made anew with an alpha channel while a compositing manager runs, without one otherwise.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The forms' headers come before Xlib's, whose None macro would break their enumerations.
// clang-format off
#include "platform/Form.h"
#include "platform/WindowCalls.h"
#include "platform/qt/FormWindow.h"
#include "ClientResources.h"
#include "ScreenImage.h"
#include "SessionBus.h"
#include "ShapePrinters.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "XServerSession.h"
// clang-format on

namespace lightstring {
namespace {

using e2e::Rgb;

constexpr int kWidth = 60;
constexpr int kHeight = 12;
constexpr int kWaitMs = 5000;

// A picture whose every pixel differs from its neighbours and from the other pictures' pixels at
// the same place, so that a shifted, swapped or stale copy shows.
std::uint32_t colorRefAt(int kind, int x, int y) {
  return static_cast<std::uint32_t>((x * 4 + kind * 50) & 0xFF) |
         static_cast<std::uint32_t>((y * 20 + kind * 90) & 0xFF) << 8 |
         static_cast<std::uint32_t>((kind * 70 + x + y) & 0xFF) << 16;
}

Picture pattern(int kind) {
  std::vector<std::uint32_t> colorRefs;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) colorRefs.push_back(colorRefAt(kind, x, y));
  }
  return Picture::fromColorRefs(kWidth, kHeight, colorRefs);
}

FormDesign design() {
  FormDesign d;
  d.name = "frmTest";
  d.clientArea = Rect::ofSize(0, 0, kWidth + 20, kHeight + 8);
  return d;
}

class CountingForm : public Form {
 public:
  CountingForm() : Form(design()) {}
  int paints = 0;

 protected:
  void Form_Paint() override { ++paints; }
};

// Shown maximized, it takes this place and size at every Paint, as the light strip does.
constexpr Rect kPlace = Rect::ofSize(0, 0, 200, 40);

// Xlib's None macro hides the enumerator.
#pragma push_macro("None")
#undef None
FormDesign maximizedDesign() {
  FormDesign d = design();
  d.name = "frmPlaced";
  d.borderStyle = BorderStyle::None;
  d.windowState = WindowState::Maximized;
  return d;
}
// The strip's kind of form: a placement of its own, no focus, no task bar button.
FormDesign placedDesign() {
  FormDesign d = maximizedDesign();
  d.name = "frmOnTop";
  d.startUpPosition = StartUpPosition::CenterScreen;
  d.acceptsFocus = false;
  d.showInTaskbar = false;
  d.placement = kPlace;
  return d;
}
#pragma pop_macro("None")

// Every size the X server gave a window, from ConfigureNotify events on Qt's connection.
class ServerSizes : public QAbstractNativeEventFilter {
 public:
  explicit ServerSizes(WId window) : window_(static_cast<xcb_window_t>(window)) {
    qApp->installNativeEventFilter(this);
  }
  ~ServerSizes() override { qApp->removeNativeEventFilter(this); }
  std::vector<QSize> sizes;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
      const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
      if (configure->window == window_) sizes.emplace_back(configure->width, configure->height);
    }
    return false;
  }

 private:
  xcb_window_t window_;
};

class PlacingForm : public Form {
 public:
  explicit PlacingForm(const FormDesign& design = maximizedDesign()) : Form(design) {}

 protected:
  void Form_Paint() override {
    setWindowPos(hWnd(), kPlace.left, kPlace.top, kPlace.width(), kPlace.height(),
                 {.showWindow = true, .noActivate = true});
  }
};

// The sizes at which Qt paints a widget.
class PaintSizes : public QObject {
 public:
  explicit PaintSizes(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
  std::vector<QSize> sizes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) sizes.push_back(widget_.size());
    return false;
  }

 private:
  QWidget& widget_;
};

class FormOnX11Test : public testing::Test {
 protected:
  FormOnX11Test() : x(qgetenv("DISPLAY").toStdString()) {}

  // Shows the form and waits until it is painted, the window manager has taken it (it sets the
  // frame's extents) and, when given, its picture `kind` is on the screen.
  void showAndSettle(CountingForm& form, std::optional<int> kind = std::nullopt) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return form.hWnd().window->windowHandle()->isExposed() && form.paints > 0 &&
                 isManaged(form) && (!kind || wrongPixels(form, *kind) == 0);
        },
        kWaitMs))
        << "not taken by the window manager, or not showing its picture";
  }

  bool isManaged(const Form& form) {
    return !observer.cardinals(windowOf(form), "_NET_FRAME_EXTENTS").empty();
  }

  static Window windowOf(const Form& form) {
    return static_cast<Window>(form.hWnd().window->winId());
  }

  // How many pixels of the picture's place in the window do not show picture `kind`.
  int wrongPixels(const Form& form, int kind) {
    const std::optional<Rect> window = observer.rootGeometry(windowOf(form));
    if (!window) return -1;
    const e2e::ScreenImage screen =
        e2e::ScreenImage::capture(x, Rect::ofSize(window->left, window->top, kWidth, kHeight));
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int xx = 0; xx < kWidth; ++xx) {
        const std::uint32_t ref = colorRefAt(kind, xx, y);
        const Rgb expected{static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
                           static_cast<std::uint8_t>(ref >> 16)};
        if (!(screen.pixel(window->left + xx, window->top + y) == expected)) ++wrong;
      }
    }
    return wrong;
  }

  // The pixmaps of the client that made window `ours` (this process), as the server counts them.
  unsigned pixmaps(Window ours) {
    return e2e::ClientResources::ofWindowOwner(x, ours).count("PIXMAP");
  }
  // The same once it is `expected`, or after a bounded wait: Qt sends its requests for pixmaps
  // when it comes to it.
  unsigned pixmapsOnceAt(Window ours, unsigned expected) {
    unsigned counted = 0;
    (void)QTest::qWaitFor([&] { return (counted = pixmaps(ours)) == expected; }, kWaitMs);
    return counted;
  }

  e2e::XConnection x;
  e2e::WindowObserver observer{x};
};

TEST_F(FormOnX11Test, EachNewPictureReachesTheScreenWithOnePaintEvent) {
  const Picture pictures[] = {pattern(1), pattern(2), pattern(3)};
  CountingForm form;
  form.setPicture(pictures[0]);
  showAndSettle(form, 1);
  for (int kind : {2, 3, 1, 2, 2}) {
    SCOPED_TRACE("picture " + std::to_string(kind));
    const int before = form.paints;
    form.setPicture(pictures[kind - 1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wrongPixels(form, kind) == 0; }, kWaitMs))
        << wrongPixels(form, kind) << " pixels not of the new picture";
    EXPECT_EQ(form.paints, before + 1);
  }
}

TEST_F(FormOnX11Test, PixmapsAreMadeOncePerPictureAndGoWithThePictureOrTheWindow) {
  // A window of ours that outlives the form, to find this process among the server's clients.
  QWidget anchor;
  const auto ours = static_cast<Window>(anchor.winId());
  const unsigned withoutForm = pixmaps(ours);
  Picture a = pattern(1);
  Picture b = pattern(2);
  auto form = std::make_unique<CountingForm>();
  showAndSettle(*form);
  const unsigned before = pixmaps(ours);

  for (const Picture* picture : {&a, &b, &a, &b, &a}) form->setPicture(*picture);
  EXPECT_TRUE(QTest::qWaitFor([&] { return wrongPixels(*form, 1) == 0; }, kWaitMs));
  EXPECT_EQ(pixmapsOnceAt(ours, before + 2), before + 2) << "one pixmap for each picture shown";

  b = Picture();  // the form shows a: nothing holds b's pixels any longer
  EXPECT_EQ(pixmapsOnceAt(ours, before + 1), before + 1) << "b's pixmap outlived its picture";

  form.reset();  // a lives on, its window does not
  EXPECT_EQ(pixmapsOnceAt(ours, withoutForm), withoutForm)
      << "a's pixmap outlived the window it was made for";
}

TEST_F(FormOnX11Test, FormPlacedAtItsFirstPaintIsPaintedOnlyAtItsPlace) {
  const Picture picture = pattern(1);
  PlacingForm form;
  form.setPicture(picture);
  PaintSizes paints(*form.hWnd().window);
  form.Show();
  // The window manager has answered the placement once it has taken the window and the screen
  // shows the picture at its place.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !paints.sizes.empty() && observer.rootGeometry(windowOf(form)) == kPlace &&
               isManaged(form) && wrongPixels(form, 1) == 0;
      },
      kWaitMs))
      << observer.rootGeometry(windowOf(form)).value_or(Rect{});
  // Neither at the design size nor at the maximized size: not a pixel of either shows, and each
  // costs a backing store of its own.
  for (const QSize& size : paints.sizes) {
    EXPECT_EQ(size, QSize(kPlace.width(), kPlace.height()))
        << "painted at " << size.width() << " x " << size.height();
  }
  EXPECT_EQ(wrongPixels(form, 1), 0);
}

TEST_F(FormOnX11Test, FormWithAPlacementIsOneNoManagerTakesOverShownThereUnshadowed) {
  const Picture picture = pattern(1);
  PlacingForm form(placedDesign());
  form.setPicture(picture);
  setWindowRgn(form.hWnd(), WindowRegions().createRectRgn(0, 0, kWidth, kHeight), false);
  ServerSizes sizes(form.hWnd().window->winId());
  form.Show();
  const Window id = windowOf(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return observer.isViewable(id); }, kWaitMs));
  // Mapped in its shape, and no manager's: openbox runs, and frames every other form.
  EXPECT_EQ(observer.shapeMask(id, e2e::ShapeKind::Bounding).count(), kWidth * kHeight);
  ASSERT_TRUE(observer.windowManagerCheck()) << "no window manager runs";
  EXPECT_TRUE(observer.isOverrideRedirect(id));
  EXPECT_EQ(observer.topLevelOf(id), id) << "framed";
  QTest::qWait(200);  // a manager's answers, were there one
  EXPECT_FALSE(observer.wmState(id)) << "a manager took it over";
  EXPECT_EQ(observer.rootGeometry(id), kPlace);
  for (const QSize& size : sizes.sizes) {
    EXPECT_EQ(size, QSize(kPlace.width(), kPlace.height()))
        << "the server gave it " << size.width() << " x " << size.height();
  }
  // What keeps picom's and marco's compositors from drawing a shadow around it, also after the
  // window is mapped again.
  for (int map = 0; map < 2; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    EXPECT_EQ(observer.atomNames(id, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DND"});
    EXPECT_EQ(observer.cardinals(id, "_COMPTON_SHADOW"), std::vector<unsigned long>{0});
    form.hWnd().window->hide();
    // Shown again only once Qt's own connection has seen the unmap too: a show before that finds
    // the window still mapped to Qt, which then leaves the next hide undone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return !observer.isViewable(id) && !form.hWnd().window->windowHandle()->isExposed();
        },
        kWaitMs));
    form.hWnd().window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.isViewable(id); }, kWaitMs));
  }
  EXPECT_FALSE(observer.focusIsWithin(id));
}

// A compositing manager is whoever owns the screen's selection _NET_WM_CM_S<screen>: this test
// takes it with windows of its own, on a connection of its own, and gives it up in each of the
// three ways the server reports. Each time the form's window is made anew with or without an alpha
// channel, and the new one is the old one again: place, shape, hints, picture, and no more X
// resources than the old one held.
TEST_F(FormOnX11Test, PlacedFormHasAnAlphaChannelOnlyWhileTheScreenIsComposited) {
  QWidget anchor;  // outlives every window of the form, to find this process among the clients
  const auto ours = static_cast<Window>(anchor.winId());
  const Picture picture = pattern(1);
  PlacingForm form(placedDesign());
  form.setPicture(picture);
  setWindowRgn(form.hWnd(), WindowRegions().createRectRgn(0, 0, kWidth, kHeight), false);
  PaintSizes paints(*form.hWnd().window);
  form.Show();

  const auto depthOf = [&](Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x.display(), window, &attributes) ? attributes.depth : 0;
  };
  // Shown, and painted by Qt since `paintsBefore`: the new window's background already shows the
  // picture before Qt paints it, and only Qt's paint makes the backing store's resources.
  const auto shownWithDepth = [&](int depth, std::size_t paintsBefore = 0) {
    return QTest::qWaitFor(
        [&] {
          const Window id = windowOf(form);
          return observer.isViewable(id) && depthOf(id) == depth && wrongPixels(form, 1) == 0 &&
                 paints.sizes.size() > paintsBefore;
        },
        kWaitMs);
  };
  ASSERT_TRUE(shownWithDepth(24)) << "no compositing manager runs yet: " << depthOf(windowOf(form));

  auto manager = std::make_unique<e2e::XConnection>(qgetenv("DISPLAY").toStdString());
  const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
  Window owner = None;
  const auto take = [&] {
    owner = XCreateSimpleWindow(manager->display(), manager->root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager->display(), selection, owner, CurrentTime);
    manager->sync();
  };
  const struct {
    const char* name;
    std::function<void()> change;
    int depth;
  } steps[] = {
      {"taken", take, 32},
      {"its client gone",
       [&] { manager = std::make_unique<e2e::XConnection>(qgetenv("DISPLAY").toStdString()); }, 24},
      {"taken again", take, 32},
      {"its window destroyed",
       [&] {
         XDestroyWindow(manager->display(), owner);
         manager->sync();
       },
       24},
      {"taken once more", take, 32},
      {"given up",
       [&] {
         XSetSelectionOwner(manager->display(), selection, None, CurrentTime);
         manager->sync();
       },
       24},
  };
  // What the client holds at each depth, the second time a window made anew has it: the first
  // time it may not hold yet what it keeps from then on (a copy of the picture in a pixmap of that
  // depth, which the first window had no use for; the shared-memory image that Qt's backing store
  // makes once a paint needs it, now and then only after the first change). A window made anew
  // again must hold no more than that.
  std::map<int, int> madeAtDepth;
  std::map<int, e2e::ClientResources> held;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("the selection ") + step.name);
    const Window before = windowOf(form);
    const std::size_t paintsBefore = paints.sizes.size();
    step.change();
    ASSERT_TRUE(shownWithDepth(step.depth, paintsBefore)) << "depth " << depthOf(windowOf(form));
    const Window id = windowOf(form);
    EXPECT_NE(id, before) << "the same window";
    EXPECT_EQ(observer.rootGeometry(id), kPlace);
    EXPECT_EQ(observer.shapeMask(id, e2e::ShapeKind::Bounding).count(), kWidth * kHeight);
    EXPECT_TRUE(observer.isOverrideRedirect(id));
    EXPECT_EQ(observer.atomNames(id, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DND"});
    EXPECT_EQ(observer.cardinals(id, "_COMPTON_SHADOW"), std::vector<unsigned long>{0});
    if (++madeAtDepth[step.depth] < 2) continue;
    const auto first = held.emplace(step.depth, e2e::ClientResources::ofWindowOwner(x, ours));
    if (first.second) continue;
    // Qt sends its requests for the old window's resources when it comes to it.
    e2e::ClientResources now = e2e::ClientResources::ofWindowOwner(x, ours);
    for (const char* type : {"WINDOW", "PIXMAP", "GC"}) {
      (void)QTest::qWaitFor(
          [&] {
            now = e2e::ClientResources::ofWindowOwner(x, ours);
            return now.count(type) == first.first->second.count(type);
          },
          kWaitMs);
      EXPECT_EQ(now.count(type), first.first->second.count(type))
          << type << ": " << now << " against " << first.first->second;
    }
  }
  EXPECT_FALSE(observer.focusIsWithin(windowOf(form)));
}

// Made anew (for another visual, say), its native window is placed and kept as the first one
// was: unshadowed, and back above a window that gets over it.
TEST_F(FormOnX11Test, FormWithAPlacementIsKeptOnTopAlsoInANativeWindowMadeAnew) {
  const Picture picture = pattern(1);
  PlacingForm form(placedDesign());
  form.setPicture(picture);
  form.Show();
  FormWindow& window = *form.hWnd().window;
  const Window first = windowOf(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return observer.isViewable(first); }, kWaitMs));
  window.hide();
  window.windowHandle()->destroy();
  window.show();
  const Window anew = windowOf(form);
  ASSERT_NE(anew, first) << "the native window was not made anew";
  ASSERT_TRUE(QTest::qWaitFor([&] { return observer.isViewable(anew); }, kWaitMs));
  EXPECT_EQ(observer.atomNames(anew, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DND"});
  CountingForm cover;
  showAndSettle(cover);
  // Lowered from outside while this process runs no events: the cover is above it for sure
  // (openbox would keep a window it maps under the strip), until the edge has seen it.
  const Window coverFrame = observer.topLevelOf(windowOf(cover));
  XLowerWindow(x.display(), anew);
  XSync(x.display(), False);
  ASSERT_TRUE(observer.isAbove(coverFrame, anew)) << "the cover never got above it";
  EXPECT_TRUE(QTest::qWaitFor([&] { return observer.isAbove(anew, coverFrame); }, kWaitMs))
      << "the window made anew stayed under a window over it";
}

}  // namespace
}  // namespace lightstring

// A private X session first, then Qt on it, then the tests.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  lightstring::e2e::XServerSession session;
  qputenv("DISPLAY", QByteArray::fromStdString(session.displayName()));
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("DBUS_SESSION_BUS_ADDRESS", lightstring::e2e::kNoSessionBus);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
