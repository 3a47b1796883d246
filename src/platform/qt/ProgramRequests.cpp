// What the running program is asked from outside, turned into events of its event loop.
#include "ProgramRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <array>
#include <cerrno>
#include <csignal>

namespace lightstring {
namespace {

constexpr std::array kEndSignals{SIGTERM, SIGINT};

// A signal only writes a byte into this pipe; the event loop reads it and ends the program, so
// the end runs as any other: windows closed, forms unloaded, destructors and leak checks run.
int signalPipe[2] = {-1, -1};

void onEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}

void catchEndSignals() {
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

void restoreEndSignals() {
  for (const int signal : kEndSignals) std::signal(signal, SIG_DFL);
}

// Autostart is the one way the program comes back with a session: a session manager that also
// restarted it would start a second one at every login.
void neverRestart(QSessionManager& manager) {
  manager.setRestartHint(QSessionManager::RestartNever);
}

}  // namespace

ProgramRequests::ProgramRequests(std::unique_ptr<x11::InstanceSelection> selection,
                                 std::function<void()> showOptions)
    : selection_(std::move(selection)), showOptions_(std::move(showOptions)) {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  connect(application, &QGuiApplication::commitDataRequest, this, neverRestart);
  connect(application, &QGuiApplication::saveStateRequest, this, neverRestart);
  catchEndSignals();
  if (signalPipe[0] >= 0) {
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
  }
  if (selection_) {
    selectionNotifier_ =
        std::make_unique<QSocketNotifier>(selection_->fileDescriptor(), QSocketNotifier::Read);
    connect(selectionNotifier_.get(), &QSocketNotifier::activated, this,
            [this] { readSelection(); });
    // What came while the program was starting already waits in the connection's queue.
    readSelection();
  }
}

ProgramRequests::~ProgramRequests() { restoreEndSignals(); }

void ProgramRequests::end() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

void ProgramRequests::readSelection() {
  selection_->readEvents([this](x11::InstanceRequest request) {
    if (request == x11::InstanceRequest::Quit) {
      end();
    } else if (showOptions_) {
      showOptions_();
    }
  });
  // A broken connection stays readable: it is left alone, and Qt's own connection, broken as
  // well, ends the program.
  if (selection_->broken() && selectionNotifier_) selectionNotifier_->setEnabled(false);
}

void ProgramRequests::readSignals() {
  std::array<char, 16> bytes{};
  bool signalled = false;
  while (read(signalPipe[0], bytes.data(), bytes.size()) > 0) signalled = true;
  if (signalled) end();
}

}  // namespace lightstring
