// Xvfb started on a display that it finds free itself (-displayfd): the one way the suites find
// an X server of their own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace lightstring::e2e {

struct XvfbDisplay {
  ChildProcess server;
  int number = -1;
};

// Starts Xvfb with `args` (no display number: Xvfb takes the lowest one free, which no other
// server can take at the same moment) and returns once it has said which, after it has begun
// to take connections. Throws std::runtime_error, with the first line Xvfb wrote, when it ends
// first or says nothing within `timeout`.
XvfbDisplay startXvfb(const std::vector<std::string>& args, std::chrono::milliseconds timeout);

}  // namespace lightstring::e2e
