// An X server of the test's own with no connection of the test's, its cookie written first.
#include "BareXServer.h"

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>

#include "XvfbDisplay.h"

namespace lightstring::e2e {
namespace {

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

}  // namespace

BareXServer::BareXServer(ServerAccess access) {
  std::vector<std::string> args{"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-nocursor"};
  if (access == ServerAccess::CookieRequired) {
    cookieFile_ = directory_.path() / "cookie";
    writeCookieFile(cookieFile_);
    args.insert(args.end(), {"-auth", cookieFile_.string()});
  }
  XvfbDisplay started = startXvfb(args, kStartTimeout);
  server_ = std::make_unique<ChildProcess>(std::move(started.server));
  displayNumber_ = started.number;
}

BareXServer::~BareXServer() {
  if (server_) server_->terminate();
}

}  // namespace lightstring::e2e
