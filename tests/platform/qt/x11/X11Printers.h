// How the X11 edge's tables print their windows, restacks and monitors in failure messages.
#pragma once

#include <ostream>

#include "MonitorChoice.h"
#include "ShapePrinters.h"
#include "StackingDecision.h"

namespace lightstring::x11 {

// GoogleTest finds these printers by argument type, so they must stay in the namespace of the
// types they print.
inline void PrintTo(const StackedWindow& w, std::ostream* out) {
  *out << "0x" << std::hex << w.id << std::dec << " " << w.bounds;
  // Pairs each flag with its word, so the loop can print the set ones only; a new flag needs just
  // another row.
  const struct {
    bool set;
    const char* name;
  } flags[] = {{w.overrideRedirect, "override-redirect"},
               {w.viewable, "viewable"},
               {w.inputOnly, "input-only"},
               {w.holdsClient, "frame"},
               {w.dock, "dock"},
               {w.seenOnTop, "seen on top"}};
  for (const auto& flag : flags) {
    if (flag.set) *out << " " << flag.name;
  }
}

// Switches the stream back to decimal after the id, since std::hex would otherwise persist into
// later numbers.
inline void PrintTo(const Restack& r, std::ostream* out) {
  *out << (r.mode == StackMode::Above ? "above 0x" : "below 0x") << std::hex << r.sibling
       << std::dec;
}

inline void PrintTo(const Monitor& m, std::ostream* out) {
  *out << m.area << (m.primary ? " primary" : "");
}

inline void PrintTo(const Origin& o, std::ostream* out) {
  *out << "(" << o.x << ", " << o.y << ")";
}

}  // namespace lightstring::x11
