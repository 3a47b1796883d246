// Xvfb started on a display that it finds free itself, through -displayfd.
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#ifndef LIGHTSTRING_E2E_XVFB
#define LIGHTSTRING_E2E_XVFB "Xvfb"
#endif

namespace lightstring::e2e {
namespace {

constexpr const char* kXvfbProgram = LIGHTSTRING_E2E_XVFB;

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The display number Xvfb writes, with a newline, once it takes connections; nullopt when it
// ends (the pipe closes) or is silent until `timeout`.
std::optional<int> readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    std::array<char, 32> buffer{};
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got <= 0) return std::nullopt;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return std::stoi(text);
}

}  // namespace

XvfbDisplay startXvfb(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  std::vector<std::string> withFd{"-displayfd", std::to_string(writeEnd.get())};
  withFd.insert(withFd.end(), args.begin(), args.end());
  ChildProcess server = ChildProcess::launch(kXvfbProgram, withFd, {{"DISPLAY", std::nullopt}},
                                             ProcessGroup::Ours, writeEnd.get());
  // Only Xvfb holds the write end now: the pipe closes when it ends.
  writeEnd.reset();
  const std::optional<int> number = readDisplayNumber(readEnd.get(), timeout);
  if (!number) {
    server.terminate();
    const std::string errors = server.standardError();
    throw std::runtime_error("Xvfb did not come up: " + errors.substr(0, errors.find('\n')));
  }
  return {std::move(server), *number};
}

}  // namespace lightstring::e2e
