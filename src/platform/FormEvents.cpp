// What every implementation of Form shares: raising its events, each through the report of a
// run-time error. Loading and unloading are the window system's own (the end of the event loop).
#include "platform/Form.h"
#include "runtime/HandlerReport.h"

namespace lightstring {

void Form::raisePaint() { raiseEvent("Form_Paint", &Form::Form_Paint); }
void Form::raiseDeactivate() { raiseEvent("Form_Deactivate", &Form::Form_Deactivate); }
void Form::raiseLostFocus() { raiseEvent("Form_LostFocus", &Form::Form_LostFocus); }
void Form::raiseUnload() { raiseEvent("Form_Unload", &Form::Form_Unload); }

void Form::raiseEvent(const char* event, void (Form::*handler)()) {
  runHandler(design_.name + "." + event, [this, handler] { (this->*handler)(); });
}

}  // namespace lightstring
