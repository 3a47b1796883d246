// Picture boxes on QFrame: the picture at the top-left of the inside, child controls clipped to it.
#include "platform/PictureBox.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "NativeTypes.h"
#include "TabOrder.h"
#include "platform/Form.h"

namespace lightstring {
namespace {

// Draws a picture inside a frame and holds child controls in a second widget that covers just the
// frame's inside. The frame widget refers back to its PictureBox and asks it for the picture at
// each paint, so setPicture only stores the new one and requests a repaint. The box must therefore
// stay at its address while the frame lives.
class PictureBoxWidget : public QFrame {
 public:
  PictureBoxWidget(QWidget* parent, const PictureBox& box) : QFrame(parent), box_(box) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (const PictureImage* picture = box_.picture().image()) {
      QPainter painter(this);
      // Without the clip, a picture larger than the inside would be drawn over the border.
      painter.setClipRect(contentsRect());
      painter.drawImage(contentsRect().topLeft(), picture->image);
    }
  }

 private:
  const PictureBox& box_;
};

}  // namespace

struct PictureBox::Native {
  QPointer<PictureBoxWidget> frame;  // null once the form's window has taken it down
  NativeContainer inside;  // child controls sit in the box's inside, clipped by its border
};

PictureBox::PictureBox(ControlParent& parent, PictureBoxDesign design)
    : form_(parent.form()),
      picture_(std::move(design.picture)),
      native_(std::make_unique<Native>()) {
  auto* frame = new PictureBoxWidget(parent.nativeContainer().widget, *this);
  native_->frame = frame;
  // Set before the size is worked out, because frameWidth and contentsRect depend on the style.
  if (design.sunkenBorder) frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  frame->setFocusPolicy(Qt::TabFocus);
  TabOrder::setTabIndex(*frame, design.tabIndex);
  frame->setAccessibleName(QString::fromStdString(design.accessibleName));
  Rect rect = design.rect;
  if (design.autoSize && !picture_.isNull()) {
    // The border counts on both sides: with a frame width of 2, a 100 by 50 picture gives a 104 by
    // 54 box.
    const int border = 2 * frame->frameWidth();
    rect = Rect::ofSize(rect.left, rect.top, picture_.width() + border, picture_.height() + border);
  }
  frame->setGeometry(rect.left, rect.top, rect.width(), rect.height());
  native_->inside.widget = new QWidget(frame);
  // Read after setGeometry, so that it reflects the final size.
  native_->inside.widget->setGeometry(frame->contentsRect());
}

// The inside and its child widgets go with the frame; if the frame is already gone, the pointer is
// null and nothing happens.
PictureBox::~PictureBox() { delete native_->frame; }

void PictureBox::setPicture(const Picture& picture) {
  picture_ = picture;
  native_->frame->update();
}

Rect PictureBox::rect() const {
  const QRect g = native_->frame->geometry();
  return Rect::ofSize(g.x(), g.y(), g.width(), g.height());
}

NativeContainer& PictureBox::nativeContainer() { return native_->inside; }

}  // namespace lightstring
