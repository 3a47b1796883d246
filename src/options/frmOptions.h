// The options window: a slider that names a blink speed and a button that applies it.
#pragma once

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/PictureBox.h"

namespace lightstring {

class frmOptions : public Form {
 public:
  frmOptions();

  // Shows the default instance above the other windows: as it is where it is shown, and where it
  // was closed, at the speed the strip blinks at, so that "Apply" there keeps what runs.
  static void showInFront();

  // Handlers, named by control and event.
  void Slider1_Change();
  void Command1_Click();

  Label Label1;
  PictureBox Picture1;  // holds Slider1 inside its sunken border
  Slider Slider1;
  Label Label2;  // the speed's name
  CommandButton Command1;
  TextBox Text1;  // the interval text, below the visible part of the window

 private:
  // Puts the slider, the speed's name and the interval text at the speed of `interval`.
  void showSpeed(std::int32_t interval);
};

}  // namespace lightstring
