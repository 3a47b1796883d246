// A private X server (Xvfb) on a free display, with a window manager (openbox) and a desktop of
// one known colour, for as long as the object lives.
#include "XServerSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include "SessionBus.h"
#include "TemporaryDirectory.h"
#include "Wait.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "XvfbDisplay.h"

#ifndef LIGHTSTRING_E2E_OPENBOX
// Brings up an X display for tests and drives openbox on it. A session either starts its own Xvfb
// or adopts a running server; both ways end with one connection and an observer that shares it,
// and the checks for a window manager go through that observer. Starting openbox writes its
// configuration, launches it, waits for its EWMH announcement and then maps probe windows to see
// that it takes clients in. Teardown runs against the order of the start, since the observer needs
// the connection and the connection needs the server.
#define LIGHTSTRING_E2E_OPENBOX "openbox"
#endif

namespace lightstring::e2e {

namespace {

// The build can define the macro to choose which openbox runs; otherwise the plain program name is
// used.
constexpr const char* kOpenboxProgram = LIGHTSTRING_E2E_OPENBOX;
constexpr std::chrono::milliseconds kServerPollInterval = 20ms;
constexpr std::chrono::milliseconds kWindowManagerGoneTimeout = 5s;
constexpr std::chrono::milliseconds kKilledWindowManagerWait = 5s;
// The time one probe window gets before it is given up for a new one: with the default start
// timeout of 10 s, about 40 probes fit.
constexpr std::chrono::milliseconds kProbeTimeout = 250ms;

// Focus and mouse behave as openbox's own defaults, but nothing else reacts to input: no key
// bindings, no desktop menus, no edge resistance, no animation, one desktop.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus>
    <focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast>
    <underMouse>no</underMouse><raiseOnFocus>no</raiseOnFocus>
  </focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme>
    <name>Clearlooks</name><titleLayout>NLIMC</titleLayout><keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify>
  </theme>
  <desktops><number>1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <resize><drawContents>yes</drawContents><popupShow>Never</popupShow></resize>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard><chainQuitKey>C-g</chainQuitKey></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold><doubleClickTime>500</doubleClickTime>
    <screenEdgeWarpTime>0</screenEdgeWarpTime>
    <context name="Frame">
      <mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
    <context name="Titlebar Top Right Bottom Left TLCorner TRCorner BRCorner BLCorner">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/><action name="Unshade"/>
      </mousebind>
    </context>
    <context name="Top"><mousebind button="Left" action="Drag"><action name="Resize"><edge>top</edge></action></mousebind></context>
    <context name="Left"><mousebind button="Left" action="Drag"><action name="Resize"><edge>left</edge></action></mousebind></context>
    <context name="Right"><mousebind button="Left" action="Drag"><action name="Resize"><edge>right</edge></action></mousebind></context>
    <context name="Bottom"><mousebind button="Left" action="Drag"><action name="Resize"><edge>bottom</edge></action></mousebind></context>
    <context name="TRCorner BRCorner TLCorner BLCorner">
      <mousebind button="Left" action="Drag"><action name="Resize"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
    <context name="Iconify">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Iconify"/></mousebind>
    </context>
    <context name="Maximize">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

// Without a newline, find returns npos and substr keeps the whole text, so empty or one-line input
// comes back unchanged.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A connection to `name`, or null while no server listens there yet.
std::unique_ptr<XConnection> connectIfListening(const std::string& name) {
  // The constructor throws when the display does not open; null instead of the exception lets the
  // caller's polling loop simply try again.
  try {
    return std::make_unique<XConnection>(name);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace

// Each step needs the ones before it: the directory holds the framebuffer file, the server gives
// the display number, the connection needs that number, and the observer needs the connection.
XServerSession::XServerSession(const XServerOptions& options)
    : options_(options), directory_(std::make_unique<TemporaryDirectory>("lightstring-xserver")) {
  // With the default options this gives "1280x1024x24", 24 being the colour depth.
  const std::string screen =
      std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
  std::vector<std::string> args{"-screen", "0", screen};
  // Screen 0 is in the list already, so the count starts at 1: screens = 2 adds one more "-screen
  // 1 1280x1024x24", and screens = 1 adds nothing.
  for (int more = 1; more < options_.screens; ++more) {
    args.insert(args.end(), {"-screen", std::to_string(more), screen});
  }
  // An X server by default resets itself when its last client leaves, which would drop its atoms
  // and root window settings; -noreset keeps them.
  args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
  if (!options_.drawPointer) args.push_back("-nocursor");
  if (options_.framebufferFile) {
    // The directory must exist before Xvfb starts, because Xvfb creates only the file inside it.
    const auto fbdir = directory_->path() / "framebuffer";
    std::filesystem::create_directories(fbdir);
    args.insert(args.end(), {"-fbdir", fbdir.string()});
  }
  XvfbDisplay started = startXvfb(args, options_.startTimeout);
  server_ = std::make_unique<ChildProcess>(std::move(started.server));
  // displayName() is built from this number, which is -1 until now, so it must be set before the
  // connection is opened.
  displayNumber_ = started.number;
  connection_ = std::make_unique<XConnection>(displayName());
  observer_ = std::make_unique<WindowObserver>(*connection_);
  paintDesktop();
  // Last, because startWindowManager finds out through the observer whether openbox is up.
  if (options_.windowManager) startWindowManager();
}

std::unique_ptr<XServerSession> XServerSession::adopt(const std::string& displayName,
                                                      const XServerOptions& options) {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<XServerSession>(new XServerSession(Adopted{}, displayName, options));
}

XServerSession::XServerSession(Adopted, const std::string& displayName,
                               const XServerOptions& options)
    : options_(options), directory_(std::make_unique<TemporaryDirectory>("lightstring-xserver")) {
  options_.windowManager = false;
  // Each try leaves its result in connection_, so the pointer alone tells afterwards whether the
  // wait succeeded.
  waitUntil(
      [&] {
        connection_ = connectIfListening(displayName);
        return connection_ != nullptr;
      },
      options_.startTimeout, kServerPollInterval);
  if (!connection_) throw std::runtime_error("no X server answered on " + displayName);
  // For ":93.1" the text after the colon is "93.1", and stoi stops at the dot, giving 93.
  displayNumber_ = std::stoi(displayName.substr(displayName.find(':') + 1));
  // The size the server really has replaces the one asked for, so width() and height() are right
  // for an adopted server too.
  options_.width = connection_->screenWidth();
  options_.height = connection_->screenHeight();
  observer_ = std::make_unique<WindowObserver>(*connection_);
}

XServerSession::~XServerSession() {
  // Must come first: it polls through the observer and the connection until openbox is gone.
  stopWindowManager();
  observer_.reset();
  // Closed while the server still runs, because Xlib ends the whole process when it finds a
  // connection broken.
  connection_.reset();
  // Null for an adopted server, which is left running.
  if (server_) server_->terminate();
  server_.reset();
}

void XServerSession::paintDesktop() {
  Display* display = connection_->display();
  XColor colour{};
  // X colour channels have 16 bits. Multiplying by 0x101 repeats the byte, so 0x5A becomes 0x5A5A
  // and 0xFF becomes 0xFFFF, the full range.
  colour.red = static_cast<unsigned short>(options_.desktop.red * 0x101);
  colour.green = static_cast<unsigned short>(options_.desktop.green * 0x101);
  colour.blue = static_cast<unsigned short>(options_.desktop.blue * 0x101);
  XAllocColor(display, DefaultColormap(display, connection_->screen()), &colour);
  XSetWindowBackground(display, connection_->root(), colour.pixel);
  // A new background shows only where the window is painted again, so the root has to be cleared
  // once.
  XClearWindow(display, connection_->root());
  connection_->sync();
}

std::string XServerSession::displayName() const {
  const std::string display = ":" + std::to_string(displayNumber_);
  return options_.screen == 0 ? display : display + "." + std::to_string(options_.screen);
}

const std::filesystem::path& XServerSession::temporaryDirectory() const {
  return directory_->path();
}

std::optional<std::filesystem::path> XServerSession::framebufferFile() const {
  if (!options_.framebufferFile) return std::nullopt;
  return directory_->path() / "framebuffer" / "Xvfb_screen0";
}

// The observer wants the window named by the root property to be alive, so a property left behind
// by a killed manager does not count.
bool XServerSession::hasWindowManager() const {
  return observer_ && observer_->windowManagerCheck().has_value();
}

std::filesystem::path XServerSession::writeWindowManagerConfig() const {
  const auto file = directory_->path() / "openbox-rc.xml";
  // Written once and used again by every restart. The temporary stream closes at the end of the
  // statement, so the file is complete before openbox reads it.
  if (!std::filesystem::exists(file)) std::ofstream(file) << kOpenboxConfig;
  return file;
}

void XServerSession::waitForWindowManager(bool running) {
  // A timeout only ends the wait; it is not reported to the caller.
  waitUntil([&] { return hasWindowManager() == running; },
            running ? options_.startTimeout : kWindowManagerGoneTimeout);
}

void XServerSession::startWindowManager() {
  // A manager that has exited by itself still has its object here, so isRunning is asked too and a
  // dead one is replaced.
  if (windowManager_ && windowManager_->isRunning()) return;
  const auto config = writeWindowManagerConfig();
  // Its own configuration home, so nothing of the user's openbox setup is read, and its own cache
  // home, where it writes its log (openbox/openbox.log), so that nothing is written into $HOME.
  // Its fonts come from fontconfig's system cache, which the cache home does not hold.
  const auto home = directory_->path() / "openbox-home";
  const auto cache = directory_->path() / "openbox-cache";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(cache);
  windowManager_ = std::make_unique<ChildProcess>(
      ChildProcess::launch(kOpenboxProgram, {"--sm-disable", "--config-file", config.string()},
                           {{"DISPLAY", displayName()},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"XDG_CONFIG_HOME", home.string()},
                            {"XDG_CACHE_HOME", cache.string()}}));
  // The wait also ends when openbox exits, so a failed launch does not use up the whole start
  // timeout.
  const bool up = waitUntil([&] { return hasWindowManager() || !windowManager_->isRunning(); },
                            options_.startTimeout);
  // A finished wait does not yet mean success: openbox may have exited, or have announced itself
  // without managing windows yet. The probes come last, as they take the longest.
  if (!up || !windowManager_->isRunning() || !windowManagerManagesWindows()) {
    // Read before the reset below, which destroys the process object that holds the text.
    const std::string errors = windowManager_->standardError();
    windowManager_->terminate();
    windowManager_.reset();
    throw std::runtime_error("openbox did not take display " + displayName() + ": " +
                             firstLine(errors));
  }
}

bool XServerSession::windowManagerManagesWindows() {
  // openbox announces itself before it is ready, and a window mapped in that moment is never
  // managed. So map small probes, one after another, until openbox takes one in.
  Display* display = connection_->display();
  const auto deadline = std::chrono::steady_clock::now() + options_.startTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    XSetWindowAttributes attributes{};
    // The value mask is 0, so the attributes are not read and override-redirect stays off, without
    // which no manager would take the probe in.
    const Window probe = XCreateWindow(display, connection_->root(), 0, 0, 1, 1, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, 0, &attributes);
    XWMHints hints{};
    // The flag marks the input field as valid; without it the False below would be ignored. The
    // hints are set before mapping so that the manager finds them when it takes the window.
    hints.flags = InputHint;
    hints.input = False;  // so that it takes no focus from anyone
    XSetWMHints(display, probe, &hints);
    XMapWindow(display, probe);
    connection_->sync();
    // Managed once its frame is on the screen: openbox reparents a window before it maps the
    // frame, and a frame mapped after the probe went would stay on the screen for a moment.
    const bool managed = waitUntil(
        [&] {
          return observer_->parentOf(probe) != connection_->root() && observer_->isViewable(probe);
        },
        kProbeTimeout);
    // Asked before the probe is destroyed, since its ancestors cannot be found from it afterwards.
    const Window frame = managed ? observer_->topLevelOf(probe) : None;
    // A missed probe goes as well, and the next round maps a new one, so none is left on the
    // screen.
    XDestroyWindow(display, probe);
    connection_->sync();
    // Waiting for the frame to vanish keeps it out of later captures and stacking checks. This
    // wait has a start timeout of its own, on top of the loop's deadline.
    if (managed) return frame == None || observer_->waitUntilGone(frame, options_.startTimeout);
  }
  return false;
}

void XServerSession::stopWindowManager() {
  if (!windowManager_) return;
  windowManager_->terminate();
  windowManager_.reset();
  // The process may be gone before the server has cleaned up after it, so wait until the display
  // itself shows no manager.
  waitForWindowManager(false);
}

void XServerSession::killWindowManager() {
  if (!windowManager_) return;
  windowManager_->sendSignal(SIGKILL);
  // Bounded, so a process that is slow to disappear cannot hang the test.
  windowManager_->waitForExit(kKilledWindowManagerWait);
  windowManager_.reset();
  waitForWindowManager(false);
}

void XServerSession::restartWindowManager() {
  // The stop has to come first, because startWindowManager returns at once while openbox runs.
  stopWindowManager();
  startWindowManager();
}

ChildProcess XServerSession::launchProgram(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const EnvironmentChanges& extraEnvironment) const {
  // These are defaults: nullopt removes a variable, and the session bus address is replaced so
  // that the caller's own is not inherited.
  EnvironmentChanges environment{{"DISPLAY", displayName()},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"QT_QPA_PLATFORM", std::nullopt},
                                 {"DBUS_SESSION_BUS_ADDRESS", kNoSessionBus}};
  // Applied after the defaults, so the caller wins: passing QT_QPA_PLATFORM as "xcb" sets it
  // instead of removing it.
  for (const auto& [name, value] : extraEnvironment) environment[name] = value;
  return ChildProcess::launch(program, args, environment);
}

}  // namespace lightstring::e2e
