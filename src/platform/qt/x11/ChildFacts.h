// Reads what the stacking decision needs of the root's children: the tree once, then each child's
// facts once, pipelined across all the children that need them.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <vector>

namespace lightstring::x11 {

struct Atoms;
class StackingMirror;

// The root's children, bottom to top; none when the tree cannot be read.
std::optional<std::vector<xcb_window_t>> readTree(xcb_connection_t* c, xcb_window_t root);

// Reads the facts of every child the mirror names (StackingMirror::factsNeeded) and hands them to
// it: whether it draws, its place where unknown, and for an override-redirect child its window
// type and whether it is a manager's frame (it holds a client with WM_STATE a level or two down).
// Each level of the search is one round trip for all the children together.
void readFacts(xcb_connection_t* c, StackingMirror& mirror, const Atoms& atoms);

}  // namespace lightstring::x11
