// Runs an event handler the way the forms runtime does: a run-time error ends the handler and is
// reported, and the program goes on.
#pragma once

#include <functional>
#include <string_view>

namespace lightstring {

// Calls handler. A RuntimeError thrown inside ends it and is reported as one line on standard
// error naming the error and the handler, e.g.
//   lightstring: run-time error 13 (Type mismatch) in frmMain.Form_Load
// Returns false when the handler ended with a run-time error. Other exceptions pass through: they
// are faults of the program, not of its input.
bool runHandler(std::string_view handlerName, const std::function<void()>& handler);

}  // namespace lightstring
