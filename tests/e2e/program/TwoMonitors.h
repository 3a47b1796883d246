// Two RandR 1.5 monitors side by side on one screen of Xvfb, set with xrandr --setmonitor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XServerSession.h"

namespace lightstring::e2e {

constexpr int kMonitorWidth = 1280;
constexpr int kRightMonitorHeight = 1000;

// Runs xrandr with `args` on the session; its output, or a failure with its complaint.
testing::AssertionResult xrandr(const XServerSession& session, const std::vector<std::string>& args,
                                std::string* output = nullptr);

// A monitor's rectangle as xrandr takes it: width/mm x height/mm + x + y.
std::string monitorGeometry(int x, int y, int width, int height);

// Both monitors anew, `primary` ("L" or "R") the one with the star: L at (0, 0), as tall as the
// screen, takes Xvfb's one output, so that the server's own monitor of the whole screen goes; R,
// virtual, lies right of it at height `rightY`.
testing::AssertionResult setTwoMonitors(const XServerSession& session, const std::string& primary,
                                        int rightY = 0);

// The monitors as xrandr lists them, for a setup to prove itself.
std::string listedMonitors(const XServerSession& session);

}  // namespace lightstring::e2e
