// bench_probe: watches a program's window from outside, with Xlib and SHAPE, for the
// whole-program benchmark.
//
//   bench_probe launch TIMEOUT_MS X Y RRGGBB -- PROGRAM [ARGS...]
//       Starts PROGRAM and prints the milliseconds from just before its exec to the moment one of
//       its windows is viewable, has a bounding shape and shows colour RRGGBB at window pixel
//       (X, Y) on the screen (its first frame), then ends PROGRAM.
//   bench_probe wait PID TIMEOUT_MS X Y RRGGBB
//       The same wait for a running process; prints the milliseconds waited.
//   bench_probe period PID DURATION_MS X Y
//       Samples window pixel (X, Y) of PID's shaped window on the screen for DURATION_MS and
//       prints how often it changed and the median, least and greatest time between changes.
//
// Exit status 0 on success, 1 when the wait timed out or no change was seen, 2 on bad usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lightstring {
namespace {

using Clock = std::chrono::steady_clock;

// The pause between two looks at the screen: short enough for a 1 ms resolution, long enough not
// to load the X server the measured program talks to.
constexpr long kPollNanoseconds = 1'000'000;
// How long an ended program may take to exit before it is killed.
constexpr int kExitGraceMs = 3000;

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows may go while we look

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void pollPause() {
  const timespec interval{0, kPollNanoseconds};
  nanosleep(&interval, nullptr);
}

std::optional<long> parseNumber(const char* text, int base = 10) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, base);
  if (end == text || *end != '\0' || value < 0) return std::nullopt;
  return value;
}

class Screen {
 public:
  explicit Screen(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    pidAtom_ = pidAtom;
  }

  // The windows whose _NET_WM_PID is pid, anywhere in the tree (a window manager reparents them).
  std::vector<Window> windowsOf(pid_t pid) {
    std::vector<Window> found;
    collect(root_, pid, found);
    return found;
  }

  bool isViewableAndShaped(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return false;
    if (attributes.map_state != IsViewable) return false;
    Bool boundingShaped = False;
    Bool clipShaped = False;
    int x = 0, y = 0, xClip = 0, yClip = 0;
    unsigned width = 0, height = 0, widthClip = 0, heightClip = 0;
    if (!XShapeQueryExtents(display_, window, &boundingShaped, &x, &y, &width, &height, &clipShaped,
                            &xClip, &yClip, &widthClip, &heightClip)) {
      return false;
    }
    return boundingShaped;
  }

  // The colour on the screen at pixel (x, y) of the window, as 0xRRGGBB.
  std::optional<unsigned long> colorAt(Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child)) {
      return std::nullopt;
    }
    XImage* image = XGetImage(display_, root_, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const unsigned long rgb = channel(pixel, image->red_mask) << 16 |
                              channel(pixel, image->green_mask) << 8 |
                              channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return rgb;
  }

  // The first window of pid that is viewable and shaped, and, when a colour is given, shows it
  // at (x, y). The windows found by earlier calls are looked at first, and the tree is walked
  // again only while none of them is viewable and shaped: the walk costs a round trip or two per
  // window, several milliseconds while the server is busy with a new window, and would make every
  // reading that late.
  std::optional<Window> readyWindow(pid_t pid, int x, int y, std::optional<unsigned long> color) {
    bool shapedSeen = false;
    for (const Window window : known_) {
      if (!isViewableAndShaped(window)) continue;
      shapedSeen = true;
      if (!color || colorAt(window, x, y) == color) return window;
    }
    if (shapedSeen) return std::nullopt;  // the frame is not on the screen yet
    for (const Window window : windowsOf(pid)) {
      if (std::find(known_.begin(), known_.end(), window) != known_.end()) continue;
      known_.push_back(window);
      if (!isViewableAndShaped(window)) continue;
      if (!color || colorAt(window, x, y) == color) return window;
    }
    return std::nullopt;
  }

 private:
  // An 8-bit channel of a TrueColor pixel, wherever its mask puts it.
  static unsigned long channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return maximum == 0xFF ? value : value * 0xFF / maximum;
  }

  void collect(Window window, pid_t pid, std::vector<Window>& found) {
    if (pidOf(window) == pid) found.push_back(window);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) collect(children[i], pid, found);
    if (children) XFree(children);
  }

  std::optional<pid_t> pidOf(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &remaining, &data) != Success) {
      return std::nullopt;
    }
    std::optional<pid_t> pid;
    if (data && type == XA_CARDINAL && format == 32 && items == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
  }

  Display* display_;
  Window root_;
  Atom pidAtom_;
  std::vector<Window> known_;  // pid's windows found so far, in the order found
};

// True once the process is gone or a zombie: a child that has exited stays a zombie until reaped.
bool hasEnded(pid_t pid) {
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!stat) return true;
  char text[512] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  const std::string line(text, length);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

// Waits for pid's first frame; the elapsed milliseconds since start, or none on timeout or when
// the process has ended.
std::optional<double> waitForFirstFrame(Screen& screen, pid_t pid, Clock::time_point start,
                                        long timeoutMs, int x, int y, unsigned long color) {
  while (millisecondsSince(start) < double(timeoutMs)) {
    if (screen.readyWindow(pid, x, y, color)) return millisecondsSince(start);
    if (hasEnded(pid)) return std::nullopt;
    pollPause();
  }
  return std::nullopt;
}

// Asks the child to end, then kills it if it has not ended in time; reaps it either way.
void endChild(pid_t pid) {
  kill(pid, SIGTERM);
  const Clock::time_point start = Clock::now();
  while (millisecondsSince(start) < kExitGraceMs) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    pollPause();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Target {
  long x;
  long y;
  long color;
};

std::optional<Target> parseTarget(char** args, bool withColor) {
  const std::optional<long> x = parseNumber(args[0]);
  const std::optional<long> y = parseNumber(args[1]);
  const std::optional<long> color = withColor ? parseNumber(args[2], 16) : 0L;
  if (!x || !y || !color) return std::nullopt;
  return Target{*x, *y, *color};
}

int launchMode(Display* display, int argc, char** argv) {
  // launch TIMEOUT X Y RRGGBB -- PROGRAM...
  if (argc < 8 || std::string(argv[6]) != "--") return 2;
  const std::optional<long> timeout = parseNumber(argv[2]);
  const std::optional<Target> target = parseTarget(argv + 3, true);
  if (!timeout || !target) return 2;
  Screen screen(display);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[7], argv + 7);
    std::perror("bench_probe: exec");
    _exit(127);
  }
  const std::optional<double> elapsed =
      waitForFirstFrame(screen, child, start, *timeout, int(target->x), int(target->y),
                        static_cast<unsigned long>(target->color));
  endChild(child);
  if (!elapsed) {
    std::fprintf(stderr, "bench_probe: no first frame of %s within %ld ms\n", argv[7], *timeout);
    return 1;
  }
  std::printf("%.2f\n", *elapsed);
  return 0;
}

int waitMode(Display* display, int argc, char** argv) {
  // wait PID TIMEOUT X Y RRGGBB
  if (argc != 7) return 2;
  const std::optional<long> pid = parseNumber(argv[2]);
  const std::optional<long> timeout = parseNumber(argv[3]);
  const std::optional<Target> target = parseTarget(argv + 4, true);
  if (!pid || !timeout || !target) return 2;
  Screen screen(display);
  const std::optional<double> elapsed =
      waitForFirstFrame(screen, static_cast<pid_t>(*pid), Clock::now(), *timeout, int(target->x),
                        int(target->y), static_cast<unsigned long>(target->color));
  if (!elapsed) {
    std::fprintf(stderr, "bench_probe: no first frame of pid %ld within %ld ms\n", *pid, *timeout);
    return 1;
  }
  std::printf("%.2f\n", *elapsed);
  return 0;
}

int periodMode(Display* display, int argc, char** argv) {
  // period PID DURATION X Y
  if (argc != 6) return 2;
  const std::optional<long> pid = parseNumber(argv[2]);
  const std::optional<long> duration = parseNumber(argv[3]);
  const std::optional<Target> target = parseTarget(argv + 4, false);
  if (!pid || !duration || !target) return 2;
  Screen screen(display);
  const std::optional<Window> window =
      screen.readyWindow(static_cast<pid_t>(*pid), 0, 0, std::nullopt);
  if (!window) {
    std::fprintf(stderr, "bench_probe: pid %ld has no shaped window on screen\n", *pid);
    return 1;
  }
  std::vector<double> changes;
  std::optional<unsigned long> last;
  const Clock::time_point start = Clock::now();
  while (millisecondsSince(start) < double(*duration)) {
    const std::optional<unsigned long> color =
        screen.colorAt(*window, int(target->x), int(target->y));
    if (color && last && color != last) changes.push_back(millisecondsSince(start));
    if (color) last = color;
    pollPause();
  }
  std::vector<double> gaps;
  for (std::size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i] - changes[i - 1]);
  if (gaps.empty()) {
    std::fprintf(stderr, "bench_probe: the pixel changed %zu times\n", changes.size());
    return 1;
  }
  std::sort(gaps.begin(), gaps.end());
  std::printf("changes=%zu median_ms=%.1f min_ms=%.1f max_ms=%.1f\n", changes.size(),
              gaps[gaps.size() / 2], gaps.front(), gaps.back());
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_probe launch TIMEOUT_MS X Y RRGGBB -- PROGRAM [ARGS...]\n"
               "       bench_probe wait PID TIMEOUT_MS X Y RRGGBB\n"
               "       bench_probe period PID DURATION_MS X Y\n");
  return 2;
}

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  using namespace lightstring;
  if (argc < 2) return usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "bench_probe: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignoreXErrors);
  const std::string mode = argv[1];
  int status = 2;
  if (mode == "launch") {
    status = launchMode(display, argc, argv);
  } else if (mode == "wait") {
    status = waitMode(display, argc, argv);
  } else if (mode == "period") {
    status = periodMode(display, argc, argv);
  }
  XCloseDisplay(display);
  return status == 2 ? usage() : status;
}
