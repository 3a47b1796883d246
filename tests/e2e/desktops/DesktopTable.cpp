// The desktops the strip is tried on, and what each one's policy refuses.
#include "DesktopTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lightstring::e2e {
namespace {

// Debian's default awesome configuration with its top bar moved to the bottom: the bar would
// otherwise hold the corner the strip stands in.
std::string awesomeConfig() {
  std::ifstream file("/etc/xdg/awesome/rc.lua");
  std::stringstream text;
  text << file.rdbuf();
  std::string config = text.str();
  const std::string top = R"(awful.wibar({ position = "top")";
  const auto at = config.find(top);
  if (at == std::string::npos) {
    throw std::runtime_error("awesome's default configuration has no top bar to move");
  }
  config.replace(at, top.size(), R"(awful.wibar({ position = "bottom")");
  // The test's stand-in for the desktop gets no border, as a desktop has none.
  config +=
      "\ntable.insert(awful.rules.rules,\n"
      "  { rule = { type = \"desktop\" }, properties = { border_width = 0 } })\n";
  return config;
}

// i3 with nothing but a font: no bar, no key bindings.
std::string i3Config() {
  return "# i3 config file (v4)\n"
         "font pango:DejaVu Sans Mono 8\n"
         "focus_follows_mouse no\n";
}

}  // namespace

const char* nameOf(Promise promise) {
  switch (promise) {
    case Promise::PlaceAndShape:
      return "place and shape";
    case Promise::ScreenPixels:
      return "pixels on the screen";
    case Promise::ShownOnlyInPlace:
      return "shown only in its place";
    case Promise::OffTheTaskBar:
      return "off the task bar";
    case Promise::ClickInTheCorner:
      return "a click through the gap in the corner";
    case Promise::ClicksThroughGaps:
      return "clicks through the gaps";
    case Promise::NeverActiveOrFocused:
      return "never active or focused";
    case Promise::AboveTopMost:
      return "above another always-on-top window";
  }
  return "?";
}

bool Desktop::promises(Promise promise) const {
  return std::none_of(leftOut.begin(), leftOut.end(),
                      [&](const LeftOut& out) { return out.promise == promise; });
}

const std::vector<Desktop>& desktops() {
  static const std::vector<Desktop> table{
      {.name = "openbox"},
      {.name = "openbox_picom",
       .compositor = {"picom", "--backend", "xrender", "--config", "/dev/null"},
       .composited = true},
      {.name = "xfwm4_compositor",
       .manager = {"xfwm4", "--compositor=on"},
       .sessionBus = true,
       .composited = true},
      {.name = "xfwm4_no_compositor", .manager = {"xfwm4", "--compositor=off"}, .sessionBus = true},
      {.name = "mutter",
       .manager = {"mutter", "--x11", "--replace"},
       .sessionBus = true,
       .composited = true},
      {.name = "kwin",
       .manager = {"kwin_x11", "--replace"},
       .sessionBus = true,
       .composited = true,
       .leftOut = {{Promise::ClickInTheCorner,
                    "kwin's screen edge keeps a 36 x 36 window in the top-left corner for its hot "
                    "corner, above every client: clicks there never reach a client"}}},
      {.name = "metacity",
       .manager = {"metacity", "--replace"},
       .sessionBus = true,
       .composited = true},
      {.name = "mutter_xwayland",
       .manager = {"mutter", "--wayland", "--headless", "--virtual-monitor", "1280x1024"},
       .sessionBus = true,
       .xwayland = true,
       .leftOut = {{Promise::ScreenPixels,
                    "a rootless XWayland keeps no picture of the screen: the Wayland compositor "
                    "composes it, out of reach of XGetImage"}}},
      {.name = "fluxbox",
       .manager = {"fluxbox"},
       .leftOut = {{Promise::AboveTopMost,
                    "fluxbox ignores every raise request from a client that lacks the focus"},
                   {Promise::ShownOnlyInPlace,
                    "fluxbox maps a new window where its placement finds room (seen at (0, 200) "
                    "under the window beneath), whatever position the window asks for; the "
                    "strip puts itself back at once"}}},
      {.name = "awesome",
       .manager = {"awesome", "--config", "{config}"},
       .config = awesomeConfig,
       .leftOut = {{Promise::AboveTopMost,
                    "awesome honours neither a client's raise request nor _NET_RESTACK_WINDOW: "
                    "only its own rules restack windows"},
                   {Promise::ShownOnlyInPlace,
                    "awesome's default rules place every new client where it overlaps no other "
                    "(awful.placement.no_overlap), whatever position it asks for; the strip puts "
                    "itself back at once"}}},
      {.name = "i3",
       .manager = {"i3", "-c", "{config}"},
       .config = i3Config,
       .leftOut = {{Promise::AboveTopMost,
                    "i3 has no always-on-top layer: it neither keeps _NET_WM_STATE_ABOVE nor "
                    "stacks by it"},
                   {Promise::ShownOnlyInPlace,
                    "i3 centres on the workspace every floating window that maps at (0, 0), "
                    "which it takes for no position asked; the strip puts itself back at once"}}},
  };
  return table;
}

}  // namespace lightstring::e2e
