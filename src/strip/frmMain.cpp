// The light strip window: its design, load sequence, shape and placement rule.
#include "frmMain.h"

#include "assets/LightString.h"
#include "options/frmOptions.h"
#include "platform/DefaultInstance.h"
#include "platform/PicturePixels.h"
#include "platform/WindowCalls.h"
#include "runtime/Conversions.h"
#include "shape/BuildShapeRegion.h"

namespace lightstring {

// The key must be the pictures' background, or the window keeps a white box around the string.
static_assert(frmMain::kColorKey == static_cast<std::int32_t>(kBackgroundWhite.toColorRef()));

namespace {

constexpr Rect kDesignClientArea = Rect::ofSize(8, 8, 800, 132);
// The picture boxes' design places, in the form's client area.
constexpr int kPicture1Top = 32;
constexpr int kPicture2Top = 64;
constexpr int kPicture3Top = 96;
constexpr int kPictureBoxWidth = 850;
constexpr int kPictureBoxHeight = 36;

FormDesign design() {
  FormDesign d;
  d.name = "frmMain";
  d.accessibleName = "Light string";
  d.borderStyle = BorderStyle::None;
  d.controlBox = false;
  d.showInTaskbar = false;
  d.acceptsFocus = false;
  d.windowState = WindowState::Maximized;
  d.startUpPosition = StartUpPosition::CenterScreen;
  d.clientArea = kDesignClientArea;
  d.placement = Rect::ofSize(frmMain::kLeft, frmMain::kTop, frmMain::kWidth, frmMain::kHeight);
  return d;
}

PictureBoxDesign pictureBoxAt(int top, const Picture& picture, int tabIndex) {
  const Rect place = Rect::ofSize(0, top, kPictureBoxWidth, kPictureBoxHeight);
  return {place, picture, true, false, tabIndex, {}};
}

}  // namespace

frmMain::frmMain() : frmMain(StripPictures::draw()) {}

// Picture3 shares the unlit picture's pixels with the form: nothing tells two equal pictures apart.
frmMain::frmMain(const StripPictures& pictures)
    : Form(design()),
      Picture3(*this, pictureBoxAt(kPicture3Top, pictures.unlit, 3)),
      Timer2(*this, false, kDesignInterval),
      Timer1(*this, true, kDesignInterval),
      Picture2(*this, pictureBoxAt(kPicture2Top, pictures.frameB, 2)),
      Picture1(*this, pictureBoxAt(kPicture1Top, pictures.frameA, 1)) {
  setPicture(pictures.unlit);
  Timer1.onTimer("frmMain.Timer1_Timer", [this] { Timer1_Timer(); });
  Timer2.onTimer("frmMain.Timer2_Timer", [this] { Timer2_Timer(); });
}

void frmMain::Form_Load() {
  CommonDialog1.setColor(kColorKey);
  ApplyShape();
  frmOptions& options = defaultInstance<frmOptions>();
  options.Show();
  Timer1.setInterval(CLng(options.Text1.text()));
  Timer2.setInterval(CLng(options.Text1.text()));
}

void frmMain::ApplyShape() {
  const Picture& picture = this->picture();
  const std::int32_t colorKey = CommonDialog1.color();
  PicturePixels pixels(picture);
  WindowRegions regions;
  ShapeRegion = BuildShapeRegion(pixels, colorKey, regions);
  setWindowRgn(hWnd(), ShapeRegion, true);
}

void frmMain::Form_Paint() { applyPlacementRule(); }
void frmMain::Form_Deactivate() { applyPlacementRule(); }
void frmMain::Form_LostFocus() { applyPlacementRule(); }

// The window system deletes the shape it was given with the window; ShapeRegion goes with the form.
void frmMain::Form_Unload() {}

// The two timers hand the turn to each other. The shape stays: every frame has the outline of the
// unlit picture.
void frmMain::Timer1_Timer() {
  setPicture(Picture1.picture());
  Timer1.setEnabled(false);
  Timer2.setEnabled(true);
}

void frmMain::Timer2_Timer() {
  setPicture(Picture2.picture());
  Timer2.setEnabled(false);
  Timer1.setEnabled(true);
}

void frmMain::applyPlacementRule() {
  setWindowPos(hWnd(), kLeft, kTop, kWidth, kHeight, {.showWindow = true, .noActivate = true});
}

}  // namespace lightstring
