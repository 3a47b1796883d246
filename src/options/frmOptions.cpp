// The options window: its design and its two handlers.
#include "frmOptions.h"

#include "SpeedTable.h"
#include "platform/DefaultInstance.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

// Builds the options window and links its slider to the strip's two timers through kSpeedTable.
// Moving the slider only updates the speed's name and the interval text; the timers change when
// Command1 is clicked. In the other direction, showInFront reads Timer1's interval and showSpeed
// turns it back into a slider position.
constexpr int kClientWidth = 121;
constexpr int kClientHeight = 113;

FormDesign design() {
  FormDesign d;
  d.name = "frmOptions";
  d.caption = "Options";
  d.borderStyle = BorderStyle::FixedSingle;
  d.controlBox = true;
  d.showInTaskbar = true;
  d.startUpPosition = StartUpPosition::WindowsDefault;
  d.clientArea = Rect::ofSize(0, 0, kClientWidth, kClientHeight);
  return d;
}

PictureBoxDesign sliderFrame() {
  PictureBoxDesign d;
  d.rect = Rect::ofSize(8, 24, 105, 33);
  d.sunkenBorder = true;
  d.tabIndex = 1;
  d.accessibleName = "Lights Speed";
  return d;
}

constexpr SliderSettings kSliderSettings{
    .min = 1, .max = 5, .value = 1, .smallChange = 1, .largeChange = 100, .tickFrequency = 1};

}  // namespace

// The starting texts repeat the table's row for position 1, the slider's starting value, because
// the handlers are attached only afterwards.
frmOptions::frmOptions()
    : Form(design()),
      Label1(*this, {Rect::ofSize(8, 8, 105, 17), 3, {}}, "Lights Speed", Alignment::Left),
      Picture1(*this, sliderFrame()),
      Slider1(Picture1, {Rect::ofSize(0, 0, 105, 33), 2, {}}, kSliderSettings),
      Label2(*this, {Rect::ofSize(8, 63, 105, 17), 5, {}}, "Very Slow", Alignment::Center),
      Command1(*this, {Rect::ofSize(8, 80, 105, 25), 0, {}}, "Apply"),
      Text1(*this, {Rect::ofSize(8, 192, 105, 19), 4, "Blink interval in milliseconds"}, "500") {
  Label1.names(Slider1);
  Label2.describes(Slider1);
  Slider1.onChange("frmOptions.Slider1_Change", [this] { Slider1_Change(); });
  Command1.onClick("frmOptions.Command1_Click", [this] { Command1_Click(); });
}

void frmOptions::showInFront() {
  frmOptions& options = defaultInstance<frmOptions>();
  // A window already loaded keeps a slider choice not yet applied; only an unloaded one is set
  // from Timer1.
  if (!options.isLoaded()) options.showSpeed(defaultInstance<frmMain>().Timer1.interval());
  options.Show();
  options.bringToFront();
}

void frmOptions::showSpeed(std::int32_t interval) {
  for (const Speed& speed : kSpeedTable) {
    if (speed.interval == interval) Slider1.setValue(speed.position);
  }
  // setValue raises Change only where the position moves, so this call fills in the texts when it
  // does not. An interval of 300 gives position 3 and "Medium"; one outside the table leaves the
  // slider where it was.
  Slider1_Change();
}

// Every row is tested, each reading the slider anew: a match does not end the sequence.
void frmOptions::Slider1_Change() {
  for (const Speed& speed : kSpeedTable) {
    if (Slider1.value() == speed.position) {
      Text1.setText(speed.intervalText);
      Label2.setCaption(speed.name);
    }
  }
}

// The interval comes from the table, never from Text1, and Timer2's switch is left alone.
void frmOptions::Command1_Click() {
  for (const Speed& speed : kSpeedTable) {
    if (Slider1.value() == speed.position) {
      frmMain& strip = defaultInstance<frmMain>();
      strip.Timer1.setEnabled(true);
      strip.Timer1.setInterval(speed.interval);
      strip.Timer2.setInterval(speed.interval);
    }
  }
}

}  // namespace lightstring
