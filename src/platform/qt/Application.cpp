// Start-up of the forms runtime on Qt: the platform, the display check, the event loop.
#include "platform/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AccessibleParts.h"
#include "ProgramRequests.h"
#include "platform/CommandLine.h"
#include "startup/DisplayCheck.h"
#include "startup/FontConfigWarmUp.h"
#include "startup/RuntimeDirectory.h"
#include "startup/SessionBus.h"
#include "x11/InstanceSelection.h"

namespace lightstring {
namespace {

constexpr const char* kApplicationName = "lightstring";
constexpr const char* kApplicationVersion = "1.00";

bool usesX11() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return platform.isEmpty() || platform.startsWith("xcb");
}

// Qt aborts, and so dumps core, when its platform cannot start; we end with one line instead.
void requireDisplay() {
  if (const std::optional<std::string> refusal = displayRefusal()) {
    std::fprintf(stderr, "lightstring: %s\n", refusal->c_str());
    std::exit(1);
  }
}

QtMessageHandler qtHandler = nullptr;

// Qt's warnings and errors carry the program's name, as ours do: "The X11 connection broke" when
// the X server goes away, say, after which Qt ends the program. A fatal one ends it here, in one
// line and without the core dump of Qt's abort.
void reportQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) {
    if (qtHandler) qtHandler(type, context, message);
    return;
  }
  if (hidesQtWarning(message)) return;
  const QString text = type == QtFatalMsg ? message.section('\n', 0, 0) : message;
  std::fprintf(stderr, "lightstring: %s\n", qPrintable(text));
  std::fflush(stderr);
  if (type == QtFatalMsg) _exit(1);
}

// Where the program already runs on this display, asks it to show its options window and ends.
std::unique_ptr<x11::InstanceSelection> claimTheDisplay() {
  auto claim = x11::InstanceSelection::claim(x11::InstanceRequest::ShowOptions);
  if (claim.outcome == x11::InstanceSelection::Outcome::AskedTheOwner) std::exit(0);
  return std::move(claim.selection);
}

int stopTheRunningProgram() {
  constexpr auto kEndWait = std::chrono::seconds(10);
  requireDisplay();
  bool held = false;
  if (x11::InstanceSelection::askOwner(x11::InstanceRequest::Quit, kEndWait, held)) return 0;
  std::fprintf(stderr, held ? "lightstring: the lights on this display did not end\n"
                            : "lightstring: no lights run on this display\n");
  return 1;
}

}  // namespace

std::optional<int> Application::runCommandLine(int argc, char** argv) {
  const CommandLine command =
      CommandLine::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (command.action) {
    case CommandLine::Action::Start:
      return std::nullopt;
    case CommandLine::Action::Help:
      std::fputs(kUsageText, stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("%s %s\n", kApplicationName, kApplicationVersion);
      return 0;
    case CommandLine::Action::Stop:
      return stopTheRunningProgram();
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "lightstring: unknown argument \"%s\" (try --help)\n",
                   command.refused.c_str());
      return 2;
  }
  return 2;
}

struct Application::Native {
  std::optional<FontConfigWarmUp> fontConfig;
  std::unique_ptr<x11::InstanceSelection> selection;
  std::function<void()> startedAgain;
  std::unique_ptr<QApplication> application;
  std::unique_ptr<ProgramRequests> requests;
};

Application::Application(int& argc, char** argv) : native_(std::make_unique<Native>()) {
  // A Wayland client cannot place itself at the screen's corner or above other windows: ask for
  // X11, which a Wayland session offers through XWayland.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (usesX11()) {
    requireDisplay();
    native_->selection = claimTheDisplay();
  } else if (qgetenv("QT_QPA_PLATFORM").startsWith("wayland")) {
    std::fprintf(stderr,
                 "lightstring: on Wayland the lights may not stay at the top-left corner or above "
                 "other windows; unset QT_QPA_PLATFORM to run through XWayland\n");
  }
  refuseSessionBusAutolaunch();
  keepQtFromMakingRuntimeDirectory();
  // The environment is not changed from here on: the warm-up thread reads it.
  native_->fontConfig.emplace();
  qtHandler = qInstallMessageHandler(reportQtMessage);
  QApplication::setApplicationName(kApplicationName);
  QApplication::setApplicationVersion(kApplicationVersion);
  QApplication::setDesktopFileName(kApplicationName);
  native_->application = std::make_unique<QApplication>(argc, argv);
  AccessibleParts::install();
}

Application::~Application() {
  // Forms hold widgets, which must go before the application object.
  DefaultInstances::destroyAll();
}

void Application::setIcon(std::span<const IconImage> images) {
  QIcon icon;
  for (const IconImage& image : images) {
    QImage pixels(image.width(), image.height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const Rgb c = image.colorAt(x, y);
        pixels.setPixel(
            x, y, image.transparentAt(x, y) ? qRgba(0, 0, 0, 0) : qRgb(c.red, c.green, c.blue));
      }
    }
    icon.addPixmap(QPixmap::fromImage(pixels));
  }
  QApplication::setWindowIcon(icon);
}

void Application::onStartedAgain(std::function<void()> handler) {
  native_->startedAgain = std::move(handler);
}

int Application::exec() {
  native_->requests = std::make_unique<ProgramRequests>(std::move(native_->selection), [this] {
    if (native_->startedAgain) native_->startedAgain();
  });
  return native_->application->exec();
}

}  // namespace lightstring
