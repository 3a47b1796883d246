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
  // A file that is missing or cannot be read raises no error here: the stream inserts nothing,
  // text stays empty, and the search for the bar below then finds nothing and throws.
  std::ifstream file("/etc/xdg/awesome/rc.lua");
  std::stringstream text;
  text << file.rdbuf();
  std::string config = text.str();
  // Matched to the letter, spaces and quotes included, and only as far as the position argument,
  // so the rest of the call stays as the default has it. Only the first match is changed.
  const std::string top = R"(awful.wibar({ position = "top")";
  const auto at = config.find(top);
  // Thrown instead of going on with the default bar, which would cover the corner. The exception
  // leaves through DesktopSession::command, so the row fails before awesome is launched.
  if (at == std::string::npos) {
    throw std::runtime_error("awesome's default configuration has no top bar to move");
  }
  // The length passed is that of the old text; the new one is three characters longer and the
  // string grows to hold it. After this, at no longer marks the end of anything found, so a
  // further edit needs a search of its own.
  config.replace(at, top.size(), R"(awful.wibar({ position = "bottom")");
  // The test's stand-in for the desktop gets no border, as a desktop has none.
  config +=
      "\ntable.insert(awful.rules.rules,\n"
      "  { rule = { type = \"desktop\" }, properties = { border_width = 0 } })\n";
  // The added rule stands last because Lua runs the file from top to bottom: awful and its list of
  // rules must be there before table.insert can add to them.
  return config;
}

// i3 with nothing but a font: no bar, no key bindings.
std::string i3Config() {
  // The first line is more than a remark: i3 looks for it to learn that the file uses the version
  // 4 syntax, and would otherwise guess from the contents. With focus_follows_mouse off, moving
  // the pointer across windows does not by itself change which one has the focus.
  return "# i3 config file (v4)\n"
         "font pango:DejaVu Sans Mono 8\n"
         "focus_follows_mouse no\n";
}

// herbstluftwm's autostart: two tags, every window floating where it asks to be, and desktop
// windows left unmanaged, as its default autostart leaves them.
std::string herbstluftwmConfig() {
  // Run as a program, hence the shebang; DesktopSession::command gives the file its execute bit.
  // The order counts: unrule -F drops every rule set so far, so it must come before the rules
  // added here. The single quotes keep the shell from reading the parentheses and bars of the
  // pattern as its own syntax, and the space before manage=off keeps that word apart from the
  // pattern.
  return "#!/bin/sh\n"
         "herbstclient rename default 1\n"
         "herbstclient add 2\n"
         "herbstclient unrule -F\n"
         "herbstclient rule floating=on\n"
         "herbstclient rule focus=on\n"
         "herbstclient rule windowtype~'_NET_WM_WINDOW_TYPE_(NOTIFICATION|DOCK|DESKTOP)' "
         "manage=off\n";
}

// dunst's bubbles over the strip, at the point where the table's popup menu opens too, and kept
// until they are closed.
std::string dunstConfig() {
  // The offset counts from the top-left corner: a bubble starts 600 pixels across and 10 down and,
  // at 300 wide, ends at 900, within the strip's 1000 x 50. With follow = none it does not move to
  // the monitor of the pointer or the focus. A timeout of 0 means no expiry, but it is set for
  // normal urgency alone, so a notification sent as low or critical keeps dunst's own timeout.
  return "[global]\n"
         "    origin = top-left\n"
         "    offset = 600x10\n"
         "    width = 300\n"
         "    height = 60\n"
         "    follow = none\n"
         "    font = DejaVu Sans 10\n"
         "[urgency_normal]\n"
         "    timeout = 0\n";
}

}  // namespace

// Returns a string literal, which lives as long as the program and is not the caller's to free.
const char* nameOf(Overlay overlay) {
  // Left without a default case so that a compiler can warn when a new Overlay has no name here.
  switch (overlay) {
    case Overlay::NotificationBubble:
      return "notification bubble";
    case Overlay::PopupMenu:
      return "popup menu";
  }
  // Reached only with a value that is none of the enumerators, such as a number cast to Overlay.
  return "?";
}

// Each enumerator has its own case, and a new one needs a case too, or it is shown as "?".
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
    // Kept apart from the other gaps so that a row can leave out the corner alone: kwin gives up
    // this click and still promises the rest.
    case Promise::ClickInTheCorner:
      return "a click through the gap in the corner";
    case Promise::ClicksThroughGaps:
      return "clicks through the gaps";
    // Separate from the click to the panel below, as a row may keep one without the other:
    // gnome_shell_session leaves this one out and keeps that one.
    case Promise::OverThePanel:
      return "over the top panel";
    case Promise::ClickToThePanel:
      return "a click through a gap to the top panel";
    case Promise::BulbClickKept:
      return "a click on a bulb kept";
    case Promise::OnEveryWorkspace:
      return "on every workspace";
    case Promise::NeverActiveOrFocused:
      return "never active or focused";
    case Promise::AboveTopMost:
      return "above another always-on-top window";
    case Promise::UnderBubblesAndMenus:
      return "under a bubble or a menu over it, above a window mapped after it";
  }
  return "?";
}

// A promise holds unless the row lists it in leftOut, so a new Promise applies to every row until
// one opts out. For kwin, ClickInTheCorner gives false and ScreenPixels true. No other field is
// looked at: openbox has no topPanel and still gives true for OverThePanel, so a caller has to
// check for the panel itself.
bool Desktop::promises(Promise promise) const {
  return std::none_of(leftOut.begin(), leftOut.end(),
                      [&](const LeftOut& out) { return out.promise == promise; });
}

// The table is built on the first call, and later calls return the same one. Building it stores
// the config functions without calling them, so awesome's file is read only when a row that uses
// it starts.
const std::vector<Desktop>& desktops() {
  // Designated initializers must follow the order of the fields in Desktop, and a field left out
  // takes its default there. No manager with a managerName means the harness's openbox; neither of
  // them means a bare server. A row with the word "{config}" in a command must set config, since
  // DesktopSession::command calls it without a check.
  static const std::vector<Desktop> table{
      {.name = "openbox", .managerName = "Openbox"},
      // Another program's bubble and menu over the strip, with and without a manager.
      {.name = "openbox_bubble_and_menu",
       .managerName = "Openbox",
       .config = dunstConfig,
       .sessionBus = true,
       .session = {{"dunst", "-config", "{config}"}},
       .overlays = {Overlay::NotificationBubble, Overlay::PopupMenu}},
      {.name = "no_manager",
       .managerName = nullptr,
       .config = dunstConfig,
       .sessionBus = true,
       .session = {{"dunst", "-config", "{config}"}},
       .overlays = {Overlay::NotificationBubble, Overlay::PopupMenu},
       .leftOut = {{Promise::OnEveryWorkspace, "with no manager there are no workspaces"}}},
      // The program on the display's second screen, :N.1.
      {.name = "openbox_second_screen", .managerName = "Openbox", .screen = 1},
      {.name = "openbox_picom",
       .managerName = "Openbox",
       .session = {{"picom", "--backend", "xrender", "--config", "/dev/null"}},
       .composited = true},
      {.name = "xfwm4_compositor",
       .managerName = "Xfwm4",
       .manager = {"xfwm4", "--compositor=on"},
       .sessionBus = true,
       .composited = true},
      {.name = "xfwm4_no_compositor",
       .managerName = "Xfwm4",
       .manager = {"xfwm4", "--compositor=off"},
       .sessionBus = true,
       .overlays = {Overlay::PopupMenu}},
      {.name = "mutter",
       .managerName = "Mutter",
       .manager = {"mutter", "--x11", "--replace"},
       .sessionBus = true,
       .composited = true,
       .overlays = {Overlay::PopupMenu}},
      {.name = "kwin",
       .managerName = "KWin",
       .manager = {"kwin_x11", "--replace"},
       .sessionBus = true,
       .composited = true,
       .leftOut =
           {{Promise::ClickInTheCorner,
             "kwin's screen edge takes the clicks in its hot corner, at the screen's top-left: "
             "a click at (16, 30) never reaches the client beneath, though "
             "the server finds that client under the pointer"}}},
      {.name = "metacity",
       .managerName = "Metacity",
       .manager = {"metacity", "--replace"},
       .sessionBus = true,
       .composited = true,
       .leftOut = {{Promise::AboveTopMost,
                    "metacity keeps every window it manages below the override-redirect strip: "
                    "a window mapped, raised or activated stays under it, and once the held "
                    "strip is lowered metacity stacks its windows under it again (seen: the strip "
                    "12th and the cover 11th of the root's 14 children); no cover ever gets over "
                    "the strip, so its return cannot be timed"}}},
      {.name = "marco",
       .managerName = "Metacity (Marco)",
       .manager = {"marco", "--composite", "--replace", "--sm-disable"},
       .sessionBus = true,
       .composited = true},
      {.name = "mutter_xwayland",
       .managerName = "Mutter",
       .manager = {"mutter", "--wayland", "--headless", "--virtual-monitor", "1280x1024"},
       .sessionBus = true,
       .xwayland = true,
       .leftOut = {{Promise::ScreenPixels,
                    "a rootless XWayland keeps no picture of the screen: the Wayland compositor "
                    "composes it, out of reach of XGetImage"}}},
      {.name = "fluxbox",
       .managerName = "Fluxbox",
       .manager = {"fluxbox"},
       .overlays = {Overlay::PopupMenu}},
      {.name = "awesome",
       .managerName = "awesome",
       .manager = {"awesome", "--config", "{config}"},
       .config = awesomeConfig},
      // awesome as it starts with no configuration of its own: its bar at the top.
      {.name = "awesome_default",
       .managerName = "awesome",
       .manager = {"awesome"},
       .topPanel = "awesome",
       .overlays = {Overlay::PopupMenu}},
      // Window Maker as it first starts: its Clip in the top-left corner, its Dock at the
      // top-right.
      {.name = "window_maker",
       .managerName = "Window Maker",
       .manager = {"wmaker"},
       .managerMark = "_WINDOWMAKER_NOTICEBOARD",
       .cornerDock = Rect::ofSize(0, 0, 64, 64),
       .overlays = {Overlay::PopupMenu}},
      {.name = "i3",
       .managerName = "i3",
       .manager = {"i3", "-c", "{config}"},
       .config = i3Config,
       .overlays = {Overlay::PopupMenu},
       .secondWorkspace = {"i3-msg", "workspace", "2"},
       .aboveLayer = false},
      {.name = "jwm", .managerName = "JWM", .manager = {"jwm"}},
      {.name = "icewm", .managerName = "IceWM", .manager = {"icewm"}},
      {.name = "herbstluftwm",
       .managerName = "herbstluftwm",
       .manager = {"herbstluftwm", "--autostart", "{config}"},
       .config = herbstluftwmConfig,
       .aboveLayer = false},
      // Whole sessions, each with its default panel at the top of the screen.
      {.name = "xfce_session",
       .managerName = "Xfwm4",
       .manager = {"xfwm4", "--compositor=on"},
       .sessionBus = true,
       .session = {{"xfce4-panel", "--disable-wm-check"}},
       .composited = true,
       .topPanel = "xfce4-panel"},
      {.name = "mate_session",
       .managerName = "Metacity (Marco)",
       .manager = {"marco", "--composite", "--replace", "--sm-disable"},
       .sessionBus = true,
       .session = {{"mate-panel"}},
       .composited = true,
       .topPanel = "mate-panel"},
      {.name = "gnome_shell_session",
       .managerName = "GNOME Shell",
       .manager = {"gnome-shell", "--x11", "--replace"},
       .sessionBus = true,
       .systemBus = true,
       .composited = true,
       .topPanel = "gnome-shell",
       .overviewAtStart = true,
       .screenWidth = 2560,
       .leftOut = {{Promise::OverThePanel,
                    "the shell's top bar takes the pointer over rows 0 to 31, bulbs included: "
                    "the shell draws the strip over the bar (the pixels promise), but no X window "
                    "of it is stacked under the strip"},
                   {Promise::ClickInTheCorner,
                    "the corner is the top bar's Activities button and hot corner"},
                   {Promise::BulbClickKept,
                    "a click on a bulb is the top bar's: it opens the overview"}}},
  };
  // The vector is const and static, so its rows never move. DesktopSession relies on that: it
  // keeps a reference to its row, not a copy.
  return table;
}

}  // namespace lightstring::e2e
