// The Qt widget behind a form: draws the form's picture and raises the form's events.
#pragma once

#include <QWidget>

#include "platform/Design.h"

namespace lightstring {

class Form;

class FormWindow : public QWidget {
 public:
  FormWindow(Form& form, const FormDesign& design);

  // Whether the window is known to be on top of everything that overlaps it. Unknown (false)
  // until the window system has said so.
  bool isUnobscured() const { return unobscured_; }
  void setUnobscured(bool unobscured) { unobscured_ = unobscured; }

  // Whether the window manager has been asked to keep the window above normal windows.
  bool staysOnTopRequested() const { return staysOnTopRequested_; }
  void setStaysOnTopRequested() { staysOnTopRequested_ = true; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyDesign(const FormDesign& design);

  Form& form_;
  bool unobscured_ = false;
  bool staysOnTopRequested_ = false;
};

}  // namespace lightstring
