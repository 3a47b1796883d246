// BaselineWindow: a bare Qt 6 window that swaps two pictures by a timer, the least a blinking
// shaped window can do on Qt; the whole-program benchmark measures the ornament against it.
#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace lightstring {

class BaselineWindow : public QWidget {
 public:
  static constexpr int kLeft = 0;
  static constexpr int kTop = 0;
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 50;
  static constexpr int kPictureWidth = 850;
  static constexpr int kPictureHeight = 36;
  // The two pictures' colours, so that a probe can tell them and the desktop apart on screen.
  static constexpr QRgb kFrameAColor = 0xFFC03030;
  static constexpr QRgb kFrameBColor = 0xFF30C030;

  // A frameless 1000 x 50 window at the screen's corner whose X shape is the pictures' rectangle,
  // set through QWindow::setMask. It shows frame A until start() is called.
  BaselineWindow();

  // Swaps frames every intervalMs milliseconds, repainting the whole window each time.
  void start(int intervalMs);

  // Shows the other frame and repaints the whole window: one blink.
  void swapFrames();

  // The colour of the frame shown now.
  QRgb shownColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage frames_[2];
  int shown_ = 0;
  QTimer timer_;
};

}  // namespace lightstring
