// An X server (Xvfb) of the test's own with no window manager and no connection of the test's,
// so that a test may kill it under a client; it may let in only clients that show its cookie.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TemporaryDirectory.h"

namespace lightstring::e2e {

enum class ServerAccess { Open, CookieRequired };

class BareXServer {
 public:
  // Starts Xvfb on a display that it finds free itself (see startXvfb) and returns once it takes
  // connections. With CookieRequired the server is given a fresh
  // MIT-MAGIC-COOKIE-1 and refuses every client that does not show it. Throws
  // std::runtime_error when the server does not come up within a few seconds.
  explicit BareXServer(ServerAccess access = ServerAccess::Open);
  // Ends the server if it still runs (SIGTERM, a bounded wait, then SIGKILL).
  ~BareXServer();

  BareXServer(const BareXServer&) = delete;
  BareXServer& operator=(const BareXServer&) = delete;

  // ":93"
  std::string displayName() const { return ":" + std::to_string(displayNumber_); }
  // The authority file with the cookie, for a client's XAUTHORITY; empty with Open access.
  const std::filesystem::path& cookieFile() const { return cookieFile_; }
  // A directory that lives as long as the server.
  const std::filesystem::path& temporaryDirectory() const { return directory_.path(); }
  ChildProcess& process() { return *server_; }

 private:
  TemporaryDirectory directory_{"lightstring-bare-x"};
  std::filesystem::path cookieFile_;
  std::unique_ptr<ChildProcess> server_;
  int displayNumber_ = -1;
};

}  // namespace lightstring::e2e
