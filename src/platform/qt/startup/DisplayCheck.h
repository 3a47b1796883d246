// Whether the X display named by DISPLAY lets this program in, asked before Qt connects to it.
#pragma once

#include <optional>
#include <string>

namespace lightstring {

// Nothing when a connection to the display opens; otherwise the reason, as one line ("DISPLAY is
// not set", "cannot open display :0: Authorization required, ..."). Writes nothing to standard
// error: libxcb prints a refusing server's reason there, which is caught and made part of the
// reason returned.
std::optional<std::string> displayRefusal();

}  // namespace lightstring
