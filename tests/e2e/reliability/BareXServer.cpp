// An X server of the test's own, found ready through Xvfb's -displayfd.
#include "BareXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#ifndef LIGHTSTRING_RELIABILITY_XVFB
#define LIGHTSTRING_RELIABILITY_XVFB "Xvfb"
#endif

namespace lightstring::e2e {
namespace {

constexpr const char* kXvfbProgram = LIGHTSTRING_RELIABILITY_XVFB;
constexpr std::chrono::milliseconds kStartTimeout = std::chrono::seconds(10);
constexpr std::size_t kCookieBytes = 16;
// An authority entry of the wild family with no display number matches every display, so the
// file can be written before Xvfb has picked its display.
constexpr std::uint16_t kFamilyWild = 0xFFFF;
constexpr const char* kCookieProtocol = "MIT-MAGIC-COOKIE-1";

void writeCounted(std::ofstream& out, const std::string& bytes) {
  const auto length = static_cast<std::uint16_t>(bytes.size());
  out.put(static_cast<char>(length >> 8)).put(static_cast<char>(length & 0xFF));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The Xauthority format: family, then address, display number, protocol name and data, each
// as a big-endian 16-bit length and its bytes.
void writeCookieFile(const std::filesystem::path& file) {
  std::random_device random;
  std::string cookie;
  for (std::size_t i = 0; i < kCookieBytes; ++i)
    cookie.push_back(static_cast<char>(random() & 0xFF));
  std::ofstream out(file, std::ios::binary);
  out.put(static_cast<char>(kFamilyWild >> 8)).put(static_cast<char>(kFamilyWild & 0xFF));
  writeCounted(out, "");
  writeCounted(out, "");
  writeCounted(out, kCookieProtocol);
  writeCounted(out, cookie);
  if (!out) throw std::runtime_error("cannot write the cookie file " + file.string());
}

// Reads the display number that Xvfb writes, with a newline, once it takes connections.
std::optional<int> readDisplayNumber(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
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
    if (got <= 0) return std::nullopt;  // Xvfb ended before it was ready
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return std::stoi(text);
}

}  // namespace

BareXServer::BareXServer(ServerAccess access) {
  std::vector<std::string> args{"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-nocursor"};
  if (access == ServerAccess::CookieRequired) {
    cookieFile_ = directory_.path() / "cookie";
    writeCookieFile(cookieFile_);
    args.insert(args.end(), {"-auth", cookieFile_.string()});
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
  fcntl(ends[1], F_SETFD, 0);  // the write end goes to Xvfb
  args.insert(args.begin(), {"-displayfd", std::to_string(ends[1])});
  try {
    server_ = std::make_unique<ChildProcess>(
        ChildProcess::launch(kXvfbProgram, args, {{"DISPLAY", std::nullopt}}));
  } catch (...) {
    close(ends[0]);
    close(ends[1]);
    throw;
  }
  close(ends[1]);
  const std::optional<int> number = readDisplayNumber(ends[0]);
  close(ends[0]);
  if (!number) {
    const std::string errors = server_->standardError();
    server_->terminate();
    throw std::runtime_error("Xvfb did not come up: " + errors.substr(0, errors.find('\n')));
  }
  displayNumber_ = *number;
}

BareXServer::~BareXServer() {
  if (server_) server_->terminate();
}

}  // namespace lightstring::e2e
