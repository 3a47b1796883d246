// Qt's connection to the X server, and what the strip's window says to compositors. Every call
// does nothing on another platform (Qt's offscreen platform in the tests, for one).
#pragma once

#include <xcb/xcb.h>

class QWidget;

namespace lightstring::x11 {

struct Atoms;

// Qt's own connection to the X server, or null on another platform.
xcb_connection_t* connection();

// Whether the program runs on X11 (Qt's xcb platform).
bool isX11();

// The number of the screen that the display's name chooses (":0.1" is screen 1), as xcb_connect
// chose it for Qt's connection, and that screen on c (a connection there must be): not the first
// screen of the setup.
int screenNumberOfDisplay();
const xcb_screen_t& screenOfDisplay(xcb_connection_t* c);
// Screen `number` of c's setup; null where the setup has no such screen.
const xcb_screen_t* screenNumbered(xcb_connection_t* c, int number);

// Keeps compositors from drawing a shadow around the window, which would darken the desktop that
// shows through a shaped window's cut-outs: picom and compton leave a window unshadowed only for
// _COMPTON_SHADOW = 0, marco's compositor only for the window types DND and DOCK (neither the
// shape nor _GTK_FRAME_EXTENTS keeps either of them from it), mutter only for a window that says
// it draws its own frame, of no width (_GTK_FRAME_EXTENTS of 0), override-redirect and DND alike.
// Of the two types, DND is the one no panel or manager reserves room for. Call before the window
// is first shown.
void keepUnshadowed(QWidget& window, const Atoms& atoms);

}  // namespace lightstring::x11
