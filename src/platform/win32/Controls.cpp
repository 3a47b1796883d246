// Labels, text boxes, buttons and sliders as the window system's own child windows.
#include "platform/Controls.h"

// windows.h goes before the common controls' header, which needs its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "ControlWindows.h"
#include "NativeTypes.h"
#include "runtime/HandlerReport.h"

namespace lightstring {
namespace {

// The widget lives on the heap because its window keeps its address: moving the unique_ptr into
// Control leaves that address unchanged. If create throws, the unique_ptr frees the widget.
std::unique_ptr<ControlWidget> makeControl(ControlParent& parent, const wchar_t* className,
                                           const std::string& text, DWORD style, DWORD exStyle,
                                           const ControlDesign& design) {
  auto control = std::make_unique<ControlWidget>();
  ControlWindows::create(*control, parent.nativeContainer().hwnd, className, text, style, exStyle,
                         design.rect, design.tabIndex);
  return control;
}

}  // namespace

Control::Control(std::unique_ptr<ControlWidget> native) : native_(std::move(native)) {}
// The body runs before native_ is released, so the window loses its pointer to the widget while
// the widget still exists.
Control::~Control() { ControlWindows::destroy(native_->hwnd); }

Label::Label(ControlParent& parent, const ControlDesign& design, const std::string& caption,
             Alignment alignment)
    : Control(makeControl(parent, L"STATIC", caption,
                          alignment == Alignment::Center ? SS_CENTER : SS_LEFT, 0, design)) {}

void Label::setCaption(const std::string& caption) {
  SetWindowTextW(native_->hwnd, ControlWindows::toWide(caption).c_str());
}

// Read from the window each time; no copy of the caption is kept that could go stale.
std::string Label::caption() const { return ControlWindows::windowText(native_->hwnd); }

// Windows' accessibility reads the standard controls themselves; the program tells it nothing more.
void Label::names(const Control&) {}
void Label::describes(const Control&) {}

TextBox::TextBox(ControlParent& parent, const ControlDesign& design, const std::string& text)
    : Control(makeControl(parent, L"EDIT", text, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                          WS_EX_CLIENTEDGE, design)) {}

void TextBox::setText(const std::string& text) {
  SetWindowTextW(native_->hwnd, ControlWindows::toWide(text).c_str());
}

// The edit window owns the text, so this includes whatever the user has typed since setText.
std::string TextBox::text() const { return ControlWindows::windowText(native_->hwnd); }

// BS_PUSHBUTTON, never BS_DEFPUSHBUTTON: the form has no default button.
CommandButton::CommandButton(ControlParent& parent, const ControlDesign& design,
                             const std::string& caption)
    : Control(makeControl(parent, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, design)) {}

// There is one handler slot per control: a second call replaces the first handler and its name.
void CommandButton::onClick(std::string handlerName, std::function<void()> handler) {
  native_->handlerName = std::move(handlerName);
  native_->handler = std::move(handler);
}

Slider::Slider(ControlParent& parent, const ControlDesign& design, const SliderSettings& settings)
    : Control(makeControl(parent, TRACKBAR_CLASSW, "", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, 0,
                          design)) {
  HWND trackbar = native_->hwnd;
  // The range must precede the position, because a trackbar limits its position to the current
  // range. A new trackbar runs from 0 to 100, so a value of 150 sent first would end as 100 even
  // if settings.max were 200. The range messages skip redrawing; the final TBM_SETPOS asks for it.
  SendMessageW(trackbar, TBM_SETRANGEMIN, FALSE, settings.min);
  SendMessageW(trackbar, TBM_SETRANGEMAX, FALSE, settings.max);
  SendMessageW(trackbar, TBM_SETLINESIZE, 0, settings.smallChange);
  SendMessageW(trackbar, TBM_SETPAGESIZE, 0, settings.largeChange);
  SendMessageW(trackbar, TBM_SETTICFREQ, static_cast<WPARAM>(settings.tickFrequency), 0);
  SendMessageW(trackbar, TBM_SETPOS, TRUE, settings.value);
  // Read back rather than copied from settings, so it holds the position after limiting. The
  // starting value thus counts as already reported and raises no Change.
  native_->lastValue = value();
}

std::int32_t Slider::value() const {
  return static_cast<std::int32_t>(SendMessageW(native_->hwnd, TBM_GETPOS, 0, 0));
}

void Slider::setValue(std::int32_t value) {
  // TBM_SETPOS sends the parent no WM_HSCROLL, so handleNotification never sees this move and the
  // handler has to be run from here.
  SendMessageW(native_->hwnd, TBM_SETPOS, TRUE, value);
  // Compares the position the trackbar accepted, not the argument: with a range of 0 to 10 and the
  // slider at 10, setValue(15) reads back 10 and raises nothing.
  if (this->value() == native_->lastValue) return;
  // Updated before the handler runs, so a handler that sets the same value again returns at the
  // check above instead of recursing.
  native_->lastValue = this->value();
  if (native_->handler) runHandler(native_->handlerName, native_->handler);
}

// Leaves lastValue alone: attaching a handler does not run it for the current position.
void Slider::onChange(std::string handlerName, std::function<void()> handler) {
  native_->handlerName = std::move(handlerName);
  native_->handler = std::move(handler);
}

}  // namespace lightstring
