// The harness checked on windows of its own: what it reports about geometry, shape, pixels,
// input, focus and stacking must be what is true on the screen and in the windows' own events.
// clang-format off
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <thread>

#include "ChildProcess.h"
#include "InputDriver.h"
#include "PixelMask.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "TestWindow.h"
#include "Wait.h"
#include "WindowActions.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "XServerSession.h"
#include "XvfbDisplay.h"

namespace lightstring::e2e {
namespace {

// Runs real child processes, X servers, a window manager and test windows, and compares what the
// helpers report with a second source: pixels on the screen, events logged by the windows, or the
// process table. The process and server cases start what they need themselves; the window cases
// share one X session for the whole suite, but each gets its own connection, helpers and windows.
// A typical case opens windows, acts through the input driver or the window actions, waits with a
// time limit until the effect shows, and then checks the queries. The wait matters because a
// request to the window manager or to another client takes effect some time after the call
// returns.
constexpr std::chrono::milliseconds kEventTimeout = 3s;
// Each character of a test picture is a kCell x kCell block of the window.
constexpr int kCell = 4;

// Pixels are matched for equality with these, so windows that overlap in a case need different
// colours; with two alike, a capture could not tell which one is on top.
constexpr Rgb kRed{0xD0, 0x30, 0x30};
constexpr Rgb kBlue{0x30, 0x50, 0xD0};
constexpr Rgb kYellow{0xE0, 0xC0, 0x20};
constexpr Rgb kGreen{0x20, 0xA0, 0x40};

// Gives one rectangle per set character, in window coordinates: column 3, row 2 becomes the 4 x 4
// block at (12, 8). Neighbouring cells are not merged, and a picture with nothing set gives an
// empty list.
std::vector<Rect> cellsOf(const PixelMask& picture) {
  std::vector<Rect> cells;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.contains(x, y)) cells.push_back(Rect::ofSize(x * kCell, y * kCell, kCell, kCell));
    }
  }
  return cells;
}

// The mask expected on screen for a picture: 10 x 6 characters become 40 x 24 pixels. It is built
// from the same rectangles that a window is given as its shape, so request and expectation cannot
// drift apart.
PixelMask scaled(const PixelMask& picture) {
  return PixelMask::fromRects(picture.width() * kCell, picture.height() * kCell, cellsOf(picture));
}

// Serves as the expected mask of an unshaped window, and as the whole from which a shape is
// subtracted to get the pixels of its holes.
PixelMask full(int width, int height) {
  return PixelMask::fromRects(width, height, {Rect::ofSize(0, 0, width, height)});
}

std::function<bool(Rgb)> is(Rgb colour) {
  return [colour](Rgb seen) { return seen == colour; };
}

// Signal 0 delivers nothing and only tests whether the pid exists. A child that has ended but was
// not reaped still exists, so for our own children true means reaped as well. The errno check
// keeps a refusal for lack of permission from counting as gone.
bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// True for a press from any earlier click too, so a log that is reused must be cleared before the
// click that is waited for.
bool hasPress(const TestWindowLog& log) { return !log.buttonPresses.empty(); }

// --- Programs started by a test ---

TEST(ChildProcessTest, CapturesBothOutputsAndTheExitCode) {
  auto child = ChildProcess::launch("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
  const auto status = child.waitForExit(kEventTimeout);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exitedWith(3)) << *status;
  EXPECT_EQ(child.standardOutput(), "out\n");
  EXPECT_EQ(child.standardError(), "err\n");
}

TEST(ChildProcessTest, SetsAndRemovesEnvironmentVariablesAndKeepsTheRest) {
  // Set in our own environment first, so that the child would inherit it if the removal did
  // nothing. In the script, `${NAME-removed}` substitutes only for an unset variable: one merely
  // emptied would print nothing and fail the comparison.
  setenv("LIGHTSTRING_E2E_REMOVED", "inherited", 1);
  auto child = ChildProcess::launch(
      "sh", {"-c", "echo \"$LIGHTSTRING_E2E_SET|${LIGHTSTRING_E2E_REMOVED-removed}|$PATH\""},
      {{"LIGHTSTRING_E2E_SET", "set"}, {"LIGHTSTRING_E2E_REMOVED", std::nullopt}});
  unsetenv("LIGHTSTRING_E2E_REMOVED");
  ASSERT_TRUE(child.waitForExit(kEventTimeout));
  EXPECT_EQ(child.standardOutput(), std::string("set|removed|") + std::getenv("PATH") + "\n");
}

TEST(ChildProcessTest, TerminateUsesSigtermAndFallsBackToSigkill) {
  constexpr std::chrono::milliseconds grace = 300ms;
  // `exec` replaces the shell with sleep under the same pid, so the signal reaches sleep directly.
  // An ignored signal stays ignored across exec, which is why the second script can be ended only
  // by SIGKILL.
  const struct {
    const char* name;
    const char* script;
    int endingSignal;
  } cases[] = {
      {"a child that stops on SIGTERM", "echo ready; exec sleep 30", SIGTERM},
      {"a child that ignores SIGTERM", "trap '' TERM; echo ready; exec sleep 30", SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = ChildProcess::launch("/bin/sh", {"-c", c.script});
    // The output proves that the trap is in place. A SIGTERM sent before that would kill the
    // second child too, and the case would see the wrong signal.
    ASSERT_TRUE(waitUntil([&] { return child.standardOutput() == "ready\n"; }, kEventTimeout));
    EXPECT_FALSE(child.waitForExit(50ms)) << "sleep 30 cannot have ended yet";
    const auto started = std::chrono::steady_clock::now();
    const auto status = child.terminate(grace);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->killedBy(c.endingSignal)) << *status;
    // At most 2.3 s in all: the grace of 300 ms plus room for a slow machine, yet far below the 30
    // s after which sleep would end by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, grace + 2s);
    EXPECT_TRUE(processGone(child.pid()));
  }
}

TEST(ChildProcessTest, DestructorEndsAChildStillRunning) {
  pid_t pid = 0;
  {
    auto child = ChildProcess::launch("sleep", {"30"});
    // Copied out because the object is gone after the block, when the pid is checked.
    pid = child.pid();
    ASSERT_TRUE(child.isRunning());
  }
  EXPECT_TRUE(processGone(pid));
}

TEST(ChildProcessTest, ThrowsForAProgramThatCannotBeExecuted) {
  // The failure has to come out of launch() itself, not later as an exit status of a child that
  // never became the program.
  EXPECT_THROW(ChildProcess::launch("/nonexistent/lightstring-e2e-no-such-program", {}),
               std::runtime_error);
}

// --- Finding an X server, and the X session on it ---

TEST(XvfbDisplayTest, ServersStartedAtOnceEachTakeADisplayOfTheirOwnAndSayWhich) {
  // Started at the same moment, as suites running side by side start theirs, and told apart by
  // their screens' widths. Each thread holds its server until the checks are done: a child is
  // ended when the thread that started it ends.
  constexpr std::size_t kServers = 8;
  // Widths run from 320 to 327. A server that reported another one's display number would be found
  // out by the width seen on that display.
  const auto widthOf = [](std::size_t i) { return 320 + static_cast<int>(i); };
  // Both vectors have their full size before any thread starts, and each thread writes only to its
  // own index. The main thread reads them after the latch has opened, so no lock is needed.
  std::vector<std::optional<XvfbDisplay>> servers(kServers);
  std::vector<std::string> errors(kServers);
  // Counts finished attempts, not successes: the count goes down after the try block, so a server
  // that fails to start cannot leave the main thread waiting.
  std::latch started(static_cast<std::ptrdiff_t>(kServers));
  std::promise<void> checked;
  const std::shared_future<void> checksDone = checked.get_future().share();
  std::vector<std::thread> holders;
  for (std::size_t i = 0; i < kServers; ++i) {
    holders.emplace_back([&, i] {
      try {
        servers[i] = startXvfb(
            {"-screen", "0", std::to_string(widthOf(i)) + "x200x24", "-nolisten", "tcp"}, 10s);
      } catch (const std::exception& error) {
        // Kept as text for the main thread to report; an exception leaving the thread function
        // would end the whole test program.
        errors[i] = error.what();
      }
      started.count_down();
      checksDone.wait();
      // Ends the server on the thread that started it, before that thread returns, so after the
      // joins below the processes can be expected to be gone.
      servers[i].reset();
    });
  }
  started.wait();
  std::set<int> numbers;
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < kServers; ++i) {
    SCOPED_TRACE("server " + std::to_string(i));
    // A failure is recorded and the loop goes on. Leaving the test here, by a fatal assertion or
    // an exception, would destroy threads that are still joinable, which terminates the program;
    // the connection below is guarded for the same reason.
    if (!servers[i]) {
      ADD_FAILURE() << errors[i];
      continue;
    }
    numbers.insert(servers[i]->number);
    pids.push_back(servers[i]->server.pid());
    // Up already when its number is known, and the number is its own.
    try {
      XConnection x(":" + std::to_string(servers[i]->number));
      EXPECT_EQ(x.screenWidth(), widthOf(i)) << ":" << servers[i]->number;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what();
    }
  }
  // The set drops duplicates, so it reaches 8 only if no two servers reported the same number.
  EXPECT_EQ(numbers.size(), kServers);
  // Must come before the joins: the holders wait for this value, and joining them first would
  // never return.
  checked.set_value();
  for (std::thread& holder : holders) holder.join();
  for (pid_t pid : pids) EXPECT_TRUE(processGone(pid));
}

TEST(XvfbDisplayTest, AServerThatCannotStartIsReportedInItsOwnWordsAtOnce) {
  const auto started = std::chrono::steady_clock::now();
  try {
    // The 20 s limit is deliberately far above the 5 s checked at the end, so an error that came
    // only once the limit had run out would fail the test.
    startXvfb({"-lightstring-no-such-option"}, 20s);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("lightstring-no-such-option"), std::string::npos)
        << error.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "waited for the timeout";
}

TEST(XServerSessionTest, StartsItsServerAndWindowManagerAndLeavesNothingBehind) {
  pid_t serverPid = 0;
  pid_t windowManagerPid = 0;
  std::filesystem::path directory;
  {
    XServerSession session({.width = 800, .height = 600});
    serverPid = session.server().pid();
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(session.windowManager(), nullptr);
    windowManagerPid = session.windowManager()->pid();
    directory = session.temporaryDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(directory));

    // Declared after the session, so it is closed before the session and its server go away.
    XConnection x(session.displayName());
    EXPECT_EQ(x.screenWidth(), 800);
    EXPECT_EQ(x.screenHeight(), 600);
    EXPECT_EQ(WindowObserver(x).windowManagerName(), "Openbox");
  }
  EXPECT_TRUE(processGone(serverPid));
  EXPECT_TRUE(processGone(windowManagerPid));
  EXPECT_FALSE(std::filesystem::exists(directory));
}

// --- Looking at windows: one server and window manager for all cases ---

class HarnessTest : public ::testing::Test {
 protected:
  // A failed start is stored, not thrown, so that SetUp() can fail each test with the actual
  // reason.
  static void SetUpTestSuite() {
    XServerOptions options;
    // Needed by the case that compares the server's own capture with the one read from the
    // framebuffer file.
    options.framebufferFile = true;
    try {
      session_ = std::make_unique<XServerSession>(options);
    } catch (const std::exception& error) {
      startError_ = error.what();
    }
  }
  // Ends the server and window manager here and does not leave them to the destruction of static
  // objects at program exit.
  static void TearDownTestSuite() { session_.reset(); }

  void SetUp() override {
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the bodies can use the
    // session and the helpers without checking them.
    ASSERT_TRUE(session_) << startError_;
    // Created first because the helpers below are built on it.
    x_ = std::make_unique<XConnection>(session_->displayName());
    observer_ = std::make_unique<WindowObserver>(*x_);
    input_ = std::make_unique<InputDriver>(*x_);
    actions_ = std::make_unique<WindowActions>(*x_);
  }

  // The vector holds pointers, so the returned reference stays valid when later windows make it
  // grow. The window lives until the fixture is destroyed at the end of the test. It is given the
  // display name, not the fixture's connection.
  TestWindow& window(const TestWindowOptions& options) {
    windows_.push_back(std::make_unique<TestWindow>(session_->displayName(), options));
    return *windows_.back();
  }

  Rgb colourAt(int x, int y) {
    // The image keeps screen coordinates: a 1 x 1 capture at (470, 470) is asked for pixel (470,
    // 470), not (0, 0).
    return ScreenImage::capture(*x_, Rect::ofSize(x, y, 1, 1)).pixel(x, y);
  }

  // Polls because restacking by the window manager and repainting by the client both come after
  // the request. Times out with false if the colour never appears.
  bool waitForColour(int x, int y, Rgb colour) {
    return waitUntil([&] { return colourAt(x, y) == colour; }, kEventTimeout);
  }

  static std::unique_ptr<XServerSession> session_;
  static std::string startError_;
  std::unique_ptr<XConnection> x_;
  std::unique_ptr<WindowObserver> observer_;
  std::unique_ptr<InputDriver> input_;
  std::unique_ptr<WindowActions> actions_;
  std::vector<std::unique_ptr<TestWindow>> windows_;  // destroyed before the connection
};

std::unique_ptr<XServerSession> HarnessTest::session_;
std::string HarnessTest::startError_;

TEST_F(HarnessTest, BothCapturesShowTheDesktopColourAndAWindowOnIt) {
  const Rect screen = Rect::ofSize(0, 0, session_->width(), session_->height());
  // Taken before the case opens a window, so anything not in the desktop colour is a leftover, and
  // its bounds help to identify it.
  const auto stray = ScreenImage::captureRoot(*x_).notColour(screen, kDesktopColour);
  EXPECT_EQ(stray.count(), 0) << "within " << stray.bounds();

  const Rect place = Rect::ofSize(100, 150, 40, 30);
  window({.geometry = place, .colour = kRed, .title = "capture"});
  const auto fromServer = ScreenImage::captureRoot(*x_);
  const auto fromFile = ScreenImage::fromXwdFile(*session_->framebufferFile());
  for (const ScreenImage* image : {&fromServer, &fromFile}) {
    SCOPED_TRACE(image == &fromServer ? "XGetImage of the root" : "Xvfb framebuffer file");
    ASSERT_EQ(image->area(), screen);
    // Exactly 40 x 30 = 1200 pixels may differ from the desktop. A border or title bar drawn
    // around the window would raise the count.
    EXPECT_EQ(image->notColour(screen, kDesktopColour).count(), place.width() * place.height());
    EXPECT_EQ(image->select(place, is(kRed)), full(place.width(), place.height()));
    // The right and bottom edges are exclusive: the window covers columns 100 to 139, so columns
    // 99 and 140 must show the desktop.
    EXPECT_EQ(image->pixel(place.left - 1, place.top), kDesktopColour);
    EXPECT_EQ(image->pixel(place.right, place.bottom - 1), kDesktopColour);
  }
}

TEST_F(HarnessTest, ShapedWindowIsSeenClickedAndStackedAsItIs) {
  const auto bounding = PixelMask::fromPicture(R"(
      ##########
      ##########
      ###....###
      ###....###
      ##########
      ##......##
  )");
  // Leaves out columns 8 and 9, parts of which the bounding shape keeps. That yields spots which
  // are visible but where the client does not take the click.
  const auto input = PixelMask::fromPicture(R"(
      ########..
      ########..
      ###....#..
      ###....#..
      ########..
      ##........
  )");
  const Rect place = Rect::ofSize(300, 200, bounding.width() * kCell, bounding.height() * kCell);
  auto& shaped = window({.geometry = place,
                         .colour = kRed,
                         .title = "shaped",
                         .boundingShape = cellsOf(bounding),
                         .inputShape = cellsOf(input),
                         .above = true});

  EXPECT_EQ(observer_->rootGeometry(shaped.id()), place);
  // With a window manager that reparents, the top-level window is the frame around the client, so
  // the two ids differ.
  EXPECT_NE(observer_->topLevelOf(shaped.id()), shaped.id()) << "openbox gave it a frame";
  EXPECT_EQ(observer_->shapeMask(shaped.id(), ShapeKind::Bounding), scaled(bounding));
  EXPECT_EQ(observer_->shapeMask(shaped.id(), ShapeKind::Input), scaled(input));
  const auto extents = observer_->shapeExtents(shaped.id());
  ASSERT_TRUE(extents);
  EXPECT_TRUE(extents->boundingShaped);
  EXPECT_EQ(extents->bounding, Rect::ofSize(0, 0, place.width(), place.height()));

  // Selecting red and then the desktop colour accounts for each pixel of the area: one in a third
  // colour would be missing from both masks.
  const auto onDesktop = ScreenImage::capture(*x_, place);
  EXPECT_EQ(onDesktop.select(place, is(kRed)), scaled(bounding));
  EXPECT_EQ(onDesktop.select(place, is(kDesktopColour)),
            full(place.width(), place.height()).minus(scaled(bounding)));

  // A newer, unshaped window stays under the top-most one and shows through its cut-outs.
  const Rect underneath =
      Rect::ofSize(place.left - 20, place.top - 20, place.width() + 40, place.height() + 40);
  // Reaches 20 pixels beyond the shaped window on each side: 80 x 64 at (280, 180) around 40 x 24
  // at (300, 200). Each hole and notch therefore has this window behind it.
  auto& beneath = window({.geometry = underneath, .colour = kBlue, .title = "beneath"});
  EXPECT_FALSE(observer_->shapeExtents(beneath.id())->boundingShaped);
  EXPECT_EQ(observer_->shapeMask(beneath.id(), ShapeKind::Bounding),
            full(underneath.width(), underneath.height()));
  const auto overBeneath = ScreenImage::capture(*x_, place);
  EXPECT_EQ(overBeneath.select(place, is(kRed)), scaled(bounding));
  EXPECT_EQ(overBeneath.select(place, is(kBlue)),
            full(place.width(), place.height()).minus(scaled(bounding)));
  // Asked in both directions, so a query that gave the same answer for any pair would fail.
  EXPECT_TRUE(observer_->isAbove(shaped.id(), beneath.id()));
  EXPECT_FALSE(observer_->isAbove(beneath.id(), shaped.id()));

  enum class Receiver { Beneath, Shaped, Frame };
  const struct {
    const char* name;
    int column;  // a cell of the pictures
    int row;
    Receiver receiver;
  } clicks[] = {
      {"in the hole", 4, 2, Receiver::Beneath},
      {"on the shape", 1, 1, Receiver::Shaped},
      {"in the notch at the bottom edge", 4, 5, Receiver::Beneath},
      // openbox cuts its frame to the client's bounding shape only, so there the frame takes
      // the click that the client's input shape lets through.
      {"on the shape, outside its input region", 9, 0, Receiver::Frame},
      {"on the shape again, after the window beneath was raised", 7, 4, Receiver::Shaped},
  };
  // Aims at the middle of a cell, away from its edges: column 4, row 2 gives (300 + 16 + 2, 200 +
  // 8 + 2) = (318, 210).
  const auto centreOf = [&](int column, int row) {
    return std::pair{place.left + column * kCell + kCell / 2, place.top + row * kCell + kCell / 2};
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.name);
    // Without clearing, a press left from the previous click would satisfy the wait at once.
    shaped.clearLog();
    beneath.clearLog();
    const auto [x, y] = centreOf(c.column, c.row);
    input_->click(x, y);
    if (c.receiver == Receiver::Frame) {
      // Events arrive in the order the server makes them: once a later click on the shape has
      // reached the shaped window, any window that got the first click has it too.
      const auto [laterX, laterY] = centreOf(1, 1);
      input_->click(laterX, laterY);
      ASSERT_TRUE(shaped.waitFor(hasPress, kEventTimeout));
      // Two presses here would mean that the first click had reached the client after all. The
      // position tells them apart: the later click is at x = 306, the first at x = 338.
      ASSERT_EQ(shaped.log().buttonPresses.size(), 1u);
      EXPECT_EQ(shaped.log().buttonPresses.front().rootX, laterX);
      EXPECT_TRUE(beneath.log().buttonPresses.empty());
      continue;
    }
    TestWindow& receiver = c.receiver == Receiver::Beneath ? beneath : shaped;
    TestWindow& bystander = c.receiver == Receiver::Beneath ? shaped : beneath;
    ASSERT_TRUE(receiver.waitFor(hasPress, kEventTimeout));
    EXPECT_EQ(receiver.log().buttonPresses.front().rootX, x);
    EXPECT_EQ(receiver.log().buttonPresses.front().rootY, y);
    EXPECT_TRUE(bystander.log().buttonPresses.empty());
  }
  EXPECT_TRUE(observer_->isAbove(shaped.id(), beneath.id())) << "a raise stays in its layer";
}

TEST_F(HarnessTest, FocusQueriesAgreeWithTheWindowsOwnFocusEvents) {
  auto& focusable =
      window({.geometry = Rect::ofSize(100, 600, 80, 60), .colour = kGreen, .title = "focusable"});
  auto& unfocusable = window({.geometry = Rect::ofSize(200, 600, 80, 60),
                              .colour = kYellow,
                              .title = "never focused",
                              .acceptsFocus = false});
  auto& other =
      window({.geometry = Rect::ofSize(300, 600, 80, 60), .colour = kBlue, .title = "other"});

  // The windows stand side by side with gaps of 20 pixels, and (140, 630) is the middle of the
  // first, so the click cannot touch a neighbour.
  input_->click(140, 630);
  ASSERT_TRUE(focusable.waitFor([](const auto& log) { return log.focused; }, kEventTimeout));
  EXPECT_TRUE(observer_->focusIsWithin(focusable.id()));
  EXPECT_FALSE(observer_->focusIsWithin(other.id()));
  EXPECT_EQ(observer_->activeWindow(), focusable.id());

  input_->click(240, 630);
  // The press has to arrive first: only then does the absence of a focus event say something about
  // the window and not about a click still on its way.
  ASSERT_TRUE(unfocusable.waitFor(hasPress, kEventTimeout));
  x_->sync();
  EXPECT_EQ(unfocusable.log().focusIns, 0);
  EXPECT_FALSE(observer_->focusIsWithin(unfocusable.id()));
  EXPECT_NE(observer_->activeWindow(), unfocusable.id());
  // Whether the first window keeps the focus after this click is left to the window manager. What
  // is checked is that the query and the window's own events agree.
  EXPECT_EQ(observer_->focusIsWithin(focusable.id()), focusable.log().focused);

  actions_->activate(other.id());
  ASSERT_TRUE(other.waitFor([](const auto& log) { return log.focused; }, kEventTimeout));
  // The loss is logged by a different window than the gain, so having seen one does not mean the
  // other has arrived; it gets a wait of its own.
  EXPECT_TRUE(focusable.waitFor([](const auto& log) { return !log.focused; }, kEventTimeout));
  EXPECT_TRUE(observer_->focusIsWithin(other.id()));
  EXPECT_FALSE(observer_->focusIsWithin(focusable.id()));
  EXPECT_EQ(observer_->activeWindow(), other.id());
}

TEST_F(HarnessTest, StackingQueriesAgreeWithWhatTheScreenShows) {
  auto& lower =
      window({.geometry = Rect::ofSize(300, 300, 200, 200), .colour = kRed, .title = "first"});
  auto& upper =
      window({.geometry = Rect::ofSize(400, 400, 200, 200), .colour = kBlue, .title = "second"});
  // (420, 420) lies in both windows; later a top-most window covers (470, 470) and (550, 470).
  ASSERT_TRUE(waitForColour(420, 420, kBlue));
  EXPECT_TRUE(observer_->isAbove(upper.id(), lower.id()));
  EXPECT_FALSE(observer_->isAbove(lower.id(), upper.id()));
  // The list runs from bottom to top, so the lower window must come at the earlier position.
  const auto stacking = observer_->clientList(true);
  const auto lowerAt = std::find(stacking.begin(), stacking.end(), lower.id());
  const auto upperAt = std::find(stacking.begin(), stacking.end(), upper.id());
  // Both must be found before the positions are compared: a missing upper window would sit at
  // end(), and the comparison below would pass.
  ASSERT_NE(lowerAt, stacking.end());
  ASSERT_NE(upperAt, stacking.end());
  EXPECT_LT(lowerAt, upperAt);

  actions_->raise(lower.id());
  // The colour at this point shows that the restacking has happened, so the query that follows is
  // not asked too early.
  ASSERT_TRUE(waitForColour(420, 420, kRed));
  EXPECT_TRUE(observer_->isAbove(lower.id(), upper.id()));

  auto& topmost = window({.geometry = Rect::ofSize(450, 450, 300, 50),
                          .colour = kYellow,
                          .title = "top-most",
                          .above = true});
  EXPECT_TRUE(observer_->hasNetWmState(topmost.id(), "_NET_WM_STATE_ABOVE"));
  EXPECT_FALSE(observer_->hasNetWmState(upper.id(), "_NET_WM_STATE_ABOVE"));
  actions_->raise(upper.id());
  // The point lies outside the top-most window, so its change to blue proves that the raise was
  // carried out. Only after that does yellow at the other two points show that the top-most window
  // withstood it.
  ASSERT_TRUE(waitForColour(420, 420, kBlue));
  EXPECT_EQ(colourAt(470, 470), kYellow);
  EXPECT_EQ(colourAt(550, 470), kYellow);
  EXPECT_TRUE(observer_->isAbove(topmost.id(), upper.id()));
  EXPECT_TRUE(observer_->isAbove(upper.id(), lower.id()));
}

TEST_F(HarnessTest, MovesAndResizesAnotherClientsWindow) {
  const struct {
    const char* name;
    MoveMethod method;
  } cases[] = {
      {"XMoveResizeWindow, redirected to the window manager", MoveMethod::XMoveResize},
      {"_NET_MOVERESIZE_WINDOW", MoveMethod::NetMoveResize},
  };
  const Rect start = Rect::ofSize(700, 100, 80, 60);
  const Rect target = Rect::ofSize(800, 250, 120, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Local to the loop, unlike the fixture's windows: it is gone before the next method is tried,
    // which then starts from the same place on an empty desktop.
    TestWindow moved(session_->displayName(),
                     {.geometry = start, .colour = kGreen, .title = c.name});
    ASSERT_EQ(observer_->rootGeometry(moved.id()), start);
    actions_->moveResize(moved.id(), target, c.method);
    EXPECT_TRUE(
        waitUntil([&] { return observer_->rootGeometry(moved.id()) == target; }, kEventTimeout))
        << ::testing::PrintToString(observer_->rootGeometry(moved.id()));
    EXPECT_EQ(moved.geometry(), target);
    const auto screen = ScreenImage::captureRoot(*x_);
    EXPECT_EQ(screen.select(target, is(kGreen)), full(target.width(), target.height()));
    // The old corner (700, 100) lies outside the target, which begins at (800, 250), so it must
    // show the desktop again once the window has moved.
    EXPECT_EQ(screen.pixel(start.left, start.top), kDesktopColour);
  }
}

TEST_F(HarnessTest, DeliversCloseRequestsAndBothKindsOfExpose) {
  auto& target = window({.geometry = Rect::ofSize(100, 800, 60, 40), .title = "requests"});
  // Drops what was logged while the window was being opened, so the counts below start from zero.
  target.clearLog();
  actions_->requestClose(target.id());
  ASSERT_TRUE(
      target.waitFor([](const auto& log) { return log.deleteRequests == 1; }, kEventTimeout));
  actions_->sendExpose(target.id());
  ASSERT_TRUE(
      target.waitFor([](const auto& log) { return log.syntheticExposes == 1; }, kEventTimeout));
  // An event sent by a client must not be counted as one made by the server. The step after this
  // checks the reverse: a real expose leaves the synthetic count at 1.
  EXPECT_EQ(target.log().exposes, 0);
  actions_->exposeByClearing(target.id());
  ASSERT_TRUE(target.waitFor([](const auto& log) { return log.exposes > 0; }, kEventTimeout));
  EXPECT_EQ(target.log().syntheticExposes, 1);
}

TEST_F(HarnessTest, TypesTextAndKeysIntoTheFocusedWindow) {
  auto& typed = window({.geometry = Rect::ofSize(100, 700, 80, 50), .title = "keyboard"});
  input_->click(140, 725);
  EXPECT_EQ(input_->pointer(), std::pair(140, 725));
  // Keys go to the window that has the focus, so typing before this could lose the first
  // characters.
  ASSERT_TRUE(typed.waitFor([](const auto& log) { return log.focused; }, kEventTimeout));
  const std::string text = "Hello, World 42! ~_~";
  input_->typeText(text);
  // The keysym names the key to press, not the result: with Shift held, the `a` key adds the "A"
  // expected at the end.
  input_->tapKey(XK_a, {XK_Shift_L});
  // Marks the end of the input. Key events arrive in order, so once Escape is the last one logged,
  // all the text before it is there as well.
  input_->tapKey(XK_Escape);
  ASSERT_TRUE(typed.waitFor(
      [](const auto& log) { return !log.keyPresses.empty() && log.keyPresses.back() == XK_Escape; },
      kEventTimeout));
  EXPECT_EQ(typed.log().typedText, text + "A\x1b");
}

TEST_F(HarnessTest, FindsAnotherProgramsWindowAndClosesItAsTheWindowSystemWould) {
  auto child = session_->launchProgram(LIGHTSTRING_E2E_WINDOW_CLIENT, {"other program"});
  // The program needs time to start and map its window, hence a wait; the searches below can then
  // look just once.
  const auto byPid = observer_->waitForClient({.pid = child.pid()}, kEventTimeout);
  ASSERT_TRUE(byPid) << child.standardError();
  EXPECT_EQ(observer_->findClients({.title = "other program"}), std::vector{*byPid});
  EXPECT_EQ(observer_->findClients({.pid = child.pid(), .wmClass = "lightstring-e2e"}),
            std::vector{*byPid});
  // The pid matches and the title does not, so an empty result shows that all given criteria must
  // hold together.
  EXPECT_TRUE(observer_->findClients({.pid = child.pid(), .title = "another title"}).empty());
  EXPECT_NE(observer_->topLevelOf(*byPid), *byPid);
  EXPECT_EQ(observer_->wmState(*byPid), NormalState);
  EXPECT_EQ(std::ranges::count(observer_->clientList(), *byPid), 1);

  actions_->requestClose(*byPid);
  const auto status = child.waitForExit(kEventTimeout);
  ASSERT_TRUE(status) << "still running after the close request";
  EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << child.standardError();
  // The last line and the exit code 0 show that the program handled the request and ended by
  // itself; a client cut off from the server would not get that far.
  EXPECT_EQ(child.standardOutput(), "mapped\nclosing\n");
  EXPECT_TRUE(observer_->waitUntilGone(*byPid, kEventTimeout));
}

TEST_F(HarnessTest, CountsEveryShapeRequestOnAWindow) {
  const std::vector<Rect> shape{Rect::ofSize(0, 0, 30, 10), Rect::ofSize(0, 10, 10, 20)};
  auto& reshaped = window(
      {.geometry = Rect::ofSize(900, 600, 30, 30), .title = "reshaped", .boundingShape = shape});
  // Begins after the window was created with its shape, so that first request is not counted and
  // the number starts at 0.
  observer_->watchShape(reshaped.id());
  EXPECT_EQ(observer_->shapeNotifications(reshaped.id()), 0);
  reshaped.setShape(ShapeKind::Bounding, shape);  // the same shape again is still a request
  EXPECT_TRUE(
      waitUntil([&] { return observer_->shapeNotifications(reshaped.id()) == 1; }, kEventTimeout));
  // Input and bounding requests share one count, so this takes it from 1 to 2.
  reshaped.setShape(ShapeKind::Input, shape);
  EXPECT_TRUE(
      waitUntil([&] { return observer_->shapeNotifications(reshaped.id()) == 2; }, kEventTimeout));
}

TEST_F(HarnessTest, WindowManagerCanBeKilledAndStartedAgain) {
  auto& survivor = window({.geometry = Rect::ofSize(1000, 800, 50, 50), .title = "survivor"});
  ASSERT_NE(observer_->topLevelOf(survivor.id()), survivor.id());

  session_->killWindowManager();
  EXPECT_FALSE(session_->hasWindowManager());
  EXPECT_EQ(session_->windowManager(), nullptr);
  // A window without a frame is a child of the root and so its own top-level window; equal ids
  // mean that the frame is gone.
  EXPECT_TRUE(waitUntil([&] { return observer_->topLevelOf(survivor.id()) == survivor.id(); },
                        kEventTimeout))
      << "the server hands a dead window manager's clients back to the root";
  EXPECT_TRUE(observer_->isViewable(survivor.id()));

  session_->startWindowManager();
  EXPECT_EQ(observer_->windowManagerName(), "Openbox");
  EXPECT_TRUE(waitUntil([&] { return observer_->topLevelOf(survivor.id()) != survivor.id(); },
                        kEventTimeout))
      << "openbox takes over the windows already on screen";

  // Read before the restart, since afterwards the session's window manager is another process.
  const pid_t before = session_->windowManager()->pid();
  session_->restartWindowManager();
  EXPECT_TRUE(processGone(before));
  EXPECT_TRUE(session_->hasWindowManager());
  EXPECT_TRUE(waitUntil([&] { return observer_->topLevelOf(survivor.id()) != survivor.id(); },
                        kEventTimeout));
}

}  // namespace
}  // namespace lightstring::e2e
