// The display check, with libxcb's own report of a refusal caught from standard error.
#include "DisplayCheck.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace lightstring {
namespace {

// Runs connect() with standard error going into a pipe, and returns what was written there. A
// refusal's reason is far shorter than a pipe holds, so the writer never blocks.
template <class Connect>
std::string capturingStandardError(Connect connect) {
  std::fflush(stderr);
  int ends[2];
  const int saved = dup(STDERR_FILENO);
  if (saved < 0 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (saved >= 0) close(saved);
    connect();
    return {};
  }
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  connect();
  dup2(saved, STDERR_FILENO);
  close(saved);

  std::string written;
  std::array<char, 512> chunk;
  for (ssize_t n; (n = read(ends[0], chunk.data(), chunk.size())) > 0;) {
    written.append(chunk.data(), static_cast<std::size_t>(n));
  }
  close(ends[0]);
  return written;
}

// The first line of `text`, without trailing blanks.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> displayRefusal() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "no display: DISPLAY is not set";
  bool failed = false;
  const std::string said = capturingStandardError([&] {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
  });
  if (!failed) return std::nullopt;
  std::string reason = std::string("cannot open display ") + display;
  if (const std::string why = firstLine(said); !why.empty()) reason += ": " + why;
  return reason;
}

}  // namespace lightstring
