// Design-time settings of forms and controls, in pixels.
#pragma once

#include <optional>
#include <string>

#include "shape/Rect.h"

namespace lightstring {

enum class BorderStyle { None, FixedSingle };
enum class WindowState { Normal, Maximized };
enum class StartUpPosition { WindowsDefault, CenterScreen };

struct FormDesign {
  std::string name;  // the form's name, as run-time error reports give it
  std::string caption;
  // What assistive technology calls a form without a caption. A form that never takes the focus
  // is one picture to it, with no parts of its own.
  std::string accessibleName;
  BorderStyle borderStyle = BorderStyle::FixedSingle;
  bool controlBox = true;  // system menu and close box
  bool minButton = false;
  bool maxButton = false;
  bool showInTaskbar = true;
  // False for a window that must never become the active window or take the keyboard focus, even
  // when it is clicked.
  bool acceptsFocus = true;
  WindowState windowState = WindowState::Normal;
  StartUpPosition startUpPosition = StartUpPosition::WindowsDefault;
  Rect clientArea;  // left and top are screen positions
  // Where the form's placement rule keeps the window, for a form that has one. Where the window
  // system lets a program hold its own window's place (X11), the window is shown there from its
  // first map, at that size and held to it, instead of in its design state and place; the other
  // platforms show the window as designed.
  std::optional<Rect> placement;
};

}  // namespace lightstring
