// A form: a top-level window with its events, its picture and its controls.
#pragma once

#include <memory>
#include <string>

#include "ControlParent.h"
#include "Design.h"
#include "Picture.h"
#include "WindowHandle.h"

namespace lightstring {

// A form as the forms runtime makes it. A derived form declares its controls as members and
// overrides the handlers of the events it handles. Every handler runs through runHandler, so a
// run-time error inside it is reported and ends only that handler.
class Form : public ControlParent {
 public:
  explicit Form(FormDesign design);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Loads the form if it is not loaded (raising Load), then shows it; returns at once.
  void Show();
  // Puts the form's window above the other windows and gives it the keyboard, as far as the
  // window system lets a program that was just asked to.
  void bringToFront();
  bool isLoaded() const { return loaded_; }
  bool isVisible() const;

  // The picture drawn at the top-left of the client area on every repaint. Assigning one shares
  // its pixels and repaints the part of the window that the old or the new picture covers.
  void setPicture(const Picture& picture);
  const Picture& picture() const { return picture_; }

  WindowHandle hWnd() const { return {window_.get()}; }
  const std::string& name() const { return design_.name; }

  // The window system closes the form: Unload is raised and the form is no longer loaded.
  void unload();

  Form& form() override { return *this; }
  NativeContainer& nativeContainer() override { return *container_; }

  // Events. The runtime calls these through runHandler; handlers override the virtual ones.
  void raiseLoad();
  void raisePaint();
  void raiseDeactivate();
  void raiseLostFocus();
  void raiseUnload();

 protected:
  virtual void Form_Load() {}
  virtual void Form_Paint() {}
  virtual void Form_Deactivate() {}
  virtual void Form_LostFocus() {}
  virtual void Form_Unload() {}

 private:
  void raiseEvent(const char* event, void (Form::*handler)());

  FormDesign design_;
  Picture picture_;
  bool loaded_ = false;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<NativeContainer> container_;
};

}  // namespace lightstring
