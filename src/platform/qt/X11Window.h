// What a form's window needs of X11 beyond Qt: window-manager states and the focus model. Every
// call does nothing on another platform (Qt's offscreen platform in the tests, for one).
#pragma once

class QWidget;
struct xcb_connection_t;

namespace lightstring::X11Window {

// Qt's own connection to the X server, or null on another platform.
xcb_connection_t* connection();

// Whether the program runs on X11 (Qt's xcb platform).
bool isX11();

// The window-manager states a window asks for from its first map on.
struct States {
  bool skipTaskbarAndPager = false;  // off the task bar and the pager
  bool above = false;                // in the band above normal windows
};

// Puts the states into the window's _NET_WM_STATE. Call before the window is first shown: the
// manager reads them when it takes the window over (and a manager that replaces it, when it takes
// the running windows over).
void askForStates(QWidget& window, States states);

// Asks the window manager to keep a mapped window in the band above normal windows.
void requestStaysOnTop(QWidget& window);

// Takes WM_TAKE_FOCUS out of the window's WM_PROTOCOLS, for a window that takes no input: ICCCM's
// No Input model is an input hint of false and no WM_TAKE_FOCUS. With it, a manager takes the
// window for one that hands the focus out itself, and some mark it active when it is clicked.
void followNoInputModel(QWidget& window);

// Says that the window draws its own frame, of no width (_GTK_FRAME_EXTENTS of 0): a compositing
// manager such as mutter then draws no shadow of its own around it, which would darken the
// desktop that shows through a shaped window's cut-outs.
void drawsNoFrame(QWidget& window);

}  // namespace lightstring::X11Window
