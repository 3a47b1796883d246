// Preloaded into a program (LD_PRELOAD), records how long its main thread is busy each time it
// wakes: from a poll() or ppoll() that returns to the next one it enters. Each interval is one line
// "<wall clock at the wake, ns> <busy, ns>" in the file named by BUSY_PROBE_OUT, written as the
// thread enters its next wait (outside the interval). For stacking_drag.sh, which keeps the
// intervals of a drag.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int out = -1;
bool openTried = false;
std::int64_t wokeAt = 0;      // CLOCK_MONOTONIC at the last wake of the main thread, 0 before
std::int64_t wokeAtWall = 0;  // the same moment on the wall clock, as the script's marks are

std::int64_t now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

bool onMainThread() { return syscall(SYS_gettid) == getpid(); }

// Entering a wait: the busy interval since the last wake ends here.
void enterWait() {
  if (!onMainThread()) return;
  if (!openTried) {
    openTried = true;
    if (const char* path = std::getenv("BUSY_PROBE_OUT")) {
      out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
  }
  if (out < 0 || wokeAt == 0) return;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(wokeAtWall),
                              static_cast<long long>(now(CLOCK_MONOTONIC) - wokeAt));
  if (n > 0) (void)!write(out, line, static_cast<std::size_t>(n));
}

void leaveWait() {
  if (!onMainThread()) return;
  wokeAt = now(CLOCK_MONOTONIC);
  wokeAtWall = now(CLOCK_REALTIME);
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  static const auto real = next<int (*)(pollfd*, nfds_t, int)>("poll");
  enterWait();
  const int result = real(fds, count, timeout);
  leaveWait();
  return result;
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  static const auto real =
      next<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
  enterWait();
  const int result = real(fds, count, timeout, mask);
  leaveWait();
  return result;
}
