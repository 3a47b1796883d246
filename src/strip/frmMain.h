// The light strip window: the light string along the top edge of the screen, cut to its outline.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/PictureBox.h"
#include "platform/Timer.h"
#include "platform/WindowRegion.h"
#include "strip/StripPictures.h"

namespace lightstring {

class frmMain : public Form {
 public:
  // White: every white pixel of the picture is cut out of the window.
  static constexpr std::int32_t kColorKey = 16777215;
  // Where the placement rule keeps the window, in screen pixels.
  static constexpr int kLeft = 0;
  static constexpr int kTop = 0;
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 50;
  // Both timers' interval as designed, in milliseconds.
  static constexpr std::int32_t kDesignInterval = 500;

  frmMain();

  // Builds the window's shape from its current picture and the colour key, keeps it in
  // ShapeRegion and hands it to the window system.
  void ApplyShape();

  // Handlers, named by control and event.
  void Form_Load() override;
  void Form_Paint() override;
  void Form_Deactivate() override;
  void Form_LostFocus() override;
  void Form_Unload() override;
  void Timer1_Timer();
  void Timer2_Timer();

  // The controls, in the order the form stores them.
  PictureBox Picture3;  // the unlit picture again; read by nothing
  Timer Timer2;
  Timer Timer1;
  PictureBox Picture2;         // frame B
  PictureBox Picture1;         // frame A
  CommonDialog CommonDialog1;  // holds the colour key

  // The region last applied as the window's shape; empty when the window has none.
  std::optional<WindowRegion> ShapeRegion;

 private:
  explicit frmMain(const StripPictures& pictures);
  void applyPlacementRule();
};

}  // namespace lightstring
