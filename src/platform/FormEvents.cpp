// Raising a form's events, the same on every platform: each handler runs inside the report of a
// run-time error, named by its form and event.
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
