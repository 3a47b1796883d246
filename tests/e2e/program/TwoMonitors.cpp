// Two RandR 1.5 monitors side by side, set with xrandr.
#include "TwoMonitors.h"

#include <chrono>

namespace lightstring::e2e {
namespace {

constexpr auto kXrandrTimeout = std::chrono::seconds(5);

}  // namespace

// A run that outlasts the timeout and one that exits with a non-zero code both come back as a
// failure. `output` is written on success only, so otherwise the caller's string keeps its old
// value.
testing::AssertionResult xrandr(const XServerSession& session, const std::vector<std::string>& args,
                                std::string* output) {
  ChildProcess run = session.launchProgram("xrandr", args);
  const auto status = run.waitForExit(kXrandrTimeout);
  if (!status || !status->exitedWith(0)) {
    return testing::AssertionFailure() << "xrandr failed: " << run.standardError();
  }
  if (output) *output = run.standardOutput();
  return testing::AssertionSuccess();
}

// The millimetres stay the same whatever the pixel size: (1280, 0, 1280, 1000) gives
// "1280/340x1000/280+1280+0".
std::string monitorGeometry(int x, int y, int width, int height) {
  return std::to_string(width) + "/340x" + std::to_string(height) + "/280+" + std::to_string(x) +
         "+" + std::to_string(y);
}

testing::AssertionResult setTwoMonitors(const XServerSession& session, const std::string& primary,
                                        int rightY) {
  // The results are dropped because on a fresh server there is no L or R to delete, and that must
  // not fail the setup.
  for (const char* name : {"L", "R"}) (void)xrandr(session, {"--delmonitor", name});
  // With `primary` "R" this yields "L" and "*R"; a name that is neither leaves both without a
  // star.
  const auto star = [&](const std::string& name) { return (primary == name ? "*" : "") + name; };
  if (auto r = xrandr(session, {"--setmonitor", star("L"),
                                monitorGeometry(0, 0, kMonitorWidth, session.height()), "screen"});
      !r) {
    return r;
  }
  return xrandr(
      session,
      {"--setmonitor", star("R"),
       monitorGeometry(kMonitorWidth, rightY, kMonitorWidth, kRightMonitorHeight), "none"});
}

std::string listedMonitors(const XServerSession& session) {
  std::string listed;
  return xrandr(session, {"--listmonitors"}, &listed) ? listed : "xrandr failed";
}

}  // namespace lightstring::e2e
