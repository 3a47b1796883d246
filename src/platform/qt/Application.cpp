// Start-up of the forms runtime on Qt: the platform, the display check, the event loop.
#include "platform/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "AccessibleParts.h"
#include "startup/DisplayCheck.h"
#include "startup/FontConfigWarmUp.h"
#include "startup/RuntimeDirectory.h"
#include "startup/SessionBus.h"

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

}  // namespace

struct Application::Native {
  std::optional<FontConfigWarmUp> fontConfig;
  std::unique_ptr<QApplication> application;
};

Application::Application(int& argc, char** argv) : native_(std::make_unique<Native>()) {
  // A Wayland client cannot place itself at the screen's corner or above other windows: ask for
  // X11, which a Wayland session offers through XWayland.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (usesX11()) {
    requireDisplay();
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

int Application::exec() { return native_->application->exec(); }

}  // namespace lightstring
