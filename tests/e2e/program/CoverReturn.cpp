// The strip's return above a window that covers it.
#include "CoverReturn.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <sstream>

#include "Wait.h"

namespace lightstring::e2e {
namespace {

// For the manager to put the cover over the held strip at all, and for the lowering to show.
constexpr auto kCoverTimeout = std::chrono::seconds(1);
// The return is looked for every millisecond, up to well past the limit, so that a late return
// is measured, not only found missing.
constexpr auto kReturnTimeout = std::chrono::seconds(1);

}  // namespace

// Holds the program, gets another window over the strip, lets the program go and times the strip's
// way back to the top. returnsAboveTheCover drives this with signals and by polling the stacking
// order, and takes the text for its failures about the order from stackingAround. Positions in
// that text count from 0 at the bottom; a window not found in the order gets the position one past
// the last, equal to the printed total.
std::string stackingAround(ProgramWindows& program, Window other) {
  const WindowObserver& observer = program.observer;
  const auto order = observer.stackingOrder();
  const auto at = [&](Window w) {
    return std::find(order.begin(), order.end(), observer.topLevelOf(w)) - order.begin();
  };
  std::ostringstream out;
  out << "the strip " << at(program.strip) << " and the other window " << at(other) << " of "
      << order.size() << " from the bottom; above the strip:";
  for (auto i = at(program.strip) + 1; i < static_cast<long>(order.size()); ++i) {
    const Window w = order[static_cast<std::size_t>(i)];
    XWindowAttributes attributes{};
    // A window may have gone since the order was read; it is then left out.
    if (!XGetWindowAttributes(program.x.display(), w, &attributes)) continue;
    out << " " << observer.describe(w) << (attributes.override_redirect ? " override-redirect" : "")
        << (attributes.map_state == IsViewable ? " viewable" : " unmapped") << ";";
  }
  return out.str();
}

testing::AssertionResult returnsAboveTheCover(ProgramWindows& program, const char* how,
                                              const std::function<Window()>& coverIt,
                                              std::chrono::milliseconds limit) {
  const WindowObserver& observer = program.observer;
  // Stopped before the cover comes, the program cannot answer early and bring the strip back
  // before the cover has been seen above it.
  program.process.sendSignal(SIGSTOP);
  const Window cover = coverIt();
  const auto covered = [&] { return observer.isAbove(cover, program.strip); };
  const bool byTheManager = waitUntil(covered, kCoverTimeout);
  if (!byTheManager) {
    XLowerWindow(program.x.display(), observer.topLevelOf(program.strip));
    program.x.sync();
  }
  const bool coveredAtAll = byTheManager || waitUntil(covered, kCoverTimeout);
  // Taken before the signal, so that the measured time may come out slightly long but misses no
  // part of the return.
  const auto let = std::chrono::steady_clock::now();
  program.process.sendSignal(SIGCONT);
  // Checked only after SIGCONT, so that a failed cover does not leave the program stopped.
  if (!coveredAtAll) {
    return testing::AssertionFailure()
           << how << ": the cover never got above the strip: " << stackingAround(program, cover);
  }
  const bool back = waitUntil([&] { return observer.isAbove(program.strip, cover); },
                              kReturnTimeout, std::chrono::milliseconds(1));
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - let).count();
  std::cout << how << ": covered by " << (byTheManager ? "the manager" : "a lowering")
            << ", the strip back above in " << ms << " ms\n";
  if (!back) {
    return testing::AssertionFailure()
           << how << ": the strip is not above the cover: " << stackingAround(program, cover);
  }
  // A return after 250 ms ends the wait with `back` true and fails here with its time; with no
  // return within the second, the check above fails with the stacking instead.
  if (ms > static_cast<double>(limit.count())) {
    return testing::AssertionFailure() << how << ": the strip came back above the cover in " << ms
                                       << " ms, more than " << limit.count() << " ms";
  }
  return testing::AssertionSuccess();
}

}  // namespace lightstring::e2e
