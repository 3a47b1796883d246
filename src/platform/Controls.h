// The controls of a form beyond picture boxes and timers: labels, text boxes, buttons, sliders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ControlParent.h"
#include "Design.h"

namespace lightstring {

enum class Alignment { Left, Center };

struct ControlDesign {
  Rect rect;  // in the parent's client coordinates (a picture box's inside)
  int tabIndex = 0;
  // What assistive technology (a screen reader) calls a control that no label names.
  std::string accessibleName;
};

struct ControlWidget;  // the platform's widget of a control, defined by its implementation

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

 protected:
  explicit Control(std::unique_ptr<ControlWidget> widget);
  static ControlWidget& nativeOf(const Control& control) { return *control.native_; }
  std::unique_ptr<ControlWidget> native_;
};

// A caption that takes no focus.
class Label : public Control {
 public:
  Label(ControlParent& parent, const ControlDesign& design, const std::string& caption,
        Alignment alignment);
  void setCaption(const std::string& caption);
  std::string caption() const;

  // For assistive technology: the caption is `control`'s name (the label is its buddy).
  void names(const Control& control);
  // For assistive technology: the caption tells `control`'s value in words, as its description,
  // kept current as the caption changes; `control` is said to control the label.
  void describes(const Control& control);
};

// A single-line text box.
class TextBox : public Control {
 public:
  TextBox(ControlParent& parent, const ControlDesign& design, const std::string& text);
  void setText(const std::string& text);
  std::string text() const;
};

// A push button; never a default or cancel button. Space, Enter and the keypad's Enter press it
// while it has the focus.
class CommandButton : public Control {
 public:
  CommandButton(ControlParent& parent, const ControlDesign& design, const std::string& caption);
  // The handler of the Click event, named for error reports ("frmOptions.Command1_Click").
  void onClick(std::string handlerName, std::function<void()> handler);
};

struct SliderSettings {
  std::int32_t min = 0;
  std::int32_t max = 10;
  std::int32_t value = 0;
  std::int32_t smallChange = 1;  // one arrow-key press
  std::int32_t largeChange = 5;  // one page: Page Up, Page Down, a click in the channel
  std::int32_t tickFrequency = 1;
};

// A horizontal slider with integer positions.
class Slider : public Control {
 public:
  Slider(ControlParent& parent, const ControlDesign& design, const SliderSettings& settings);
  std::int32_t value() const;
  // Moves the slider; Change is raised where its position changes, as when the user moves it.
  void setValue(std::int32_t value);
  // The handler of the Change event, raised after every change of position.
  void onChange(std::string handlerName, std::function<void()> handler);
};

}  // namespace lightstring
