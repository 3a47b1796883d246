// BaselineWindow: a bare Qt 6 window that swaps two pictures by a timer.
#include "BaselineWindow.h"

#include <QPainter>
#include <QRegion>
#include <QWindow>

namespace lightstring {
namespace {

QImage filled(QRgb color) {
  QImage image(BaselineWindow::kPictureWidth, BaselineWindow::kPictureHeight, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

}  // namespace

BaselineWindow::BaselineWindow() : frames_{filled(kFrameAColor), filled(kFrameBColor)} {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setGeometry(kLeft, kTop, kWidth, kHeight);
  // The native window's shape, not the widget's: the X shape is the same, and painting is not
  // clipped to the mask.
  winId();
  windowHandle()->setMask(QRegion(0, 0, kPictureWidth, kPictureHeight));
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { swapFrames(); });
}

void BaselineWindow::start(int intervalMs) { timer_.start(intervalMs); }

void BaselineWindow::swapFrames() {
  shown_ = 1 - shown_;
  update();
}

QRgb BaselineWindow::shownColor() const { return shown_ == 0 ? kFrameAColor : kFrameBColor; }

void BaselineWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, frames_[shown_]);
}

}  // namespace lightstring
