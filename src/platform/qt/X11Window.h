// What the light strip needs of X11 beyond Qt: window-manager states and stacking. Every call does
// nothing on another platform (Qt's offscreen platform in the tests, for one).
#pragma once

class QWidget;
struct xcb_connection_t;

namespace lightstring {

class FormWindow;

namespace X11Window {

// Qt's own connection to the X server, or null on another platform.
xcb_connection_t* connection();

// Whether the program runs on X11 (Qt's xcb platform).
bool isX11();

// Asks the window manager to leave the window off the task bar and the pager. Call before the
// window is first shown: the manager reads the state when it takes the window over.
void skipTaskbarAndPager(QWidget& window);

// Asks the window manager to keep the window in the band above normal windows.
void requestStaysOnTop(QWidget& window);

// Follows whether the window is obscured by another window (FormWindow::isUnobscured), so that a
// placement raises the window only when something lies over it.
void watchVisibility(FormWindow& window);

}  // namespace X11Window
}  // namespace lightstring
