// Forms on Qt widgets: loading, showing, the picture and the events.
#include "platform/Form.h"

#include <QWindow>

#include "FormWindow.h"
#include "NativeTypes.h"
#include "TabOrder.h"

namespace lightstring {

Form::Form(FormDesign design)
    : design_(std::move(design)),
      window_(std::make_unique<FormWindow>(*this, design_)),
      container_(std::make_unique<NativeContainer>(NativeContainer{window_.get()})) {}

Form::~Form() = default;

void Form::Show() {
  if (!loaded_) {
    TabOrder::apply(*window_);
    raiseLoad();
  }
  window_->show();
}

void Form::bringToFront() {
  if (window_->isMinimized())
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->raise();
  window_->activateWindow();
}

bool Form::isVisible() const { return window_->isVisible(); }

void Form::setPicture(const Picture& picture) {
  QRect changed = QRect(0, 0, picture_.width(), picture_.height()) |
                  QRect(0, 0, picture.width(), picture.height());
  picture_ = picture;
  // What lies outside the window's shape is never seen: it need not be drawn or sent.
  const QRegion shape = window_->windowHandle()->mask();
  if (!shape.isEmpty()) changed &= shape.boundingRect();
  window_->showPicture(changed);
}

void Form::unload() {
  if (!loaded_) return;
  raiseUnload();
  loaded_ = false;
}

void Form::raiseLoad() {
  loaded_ = true;
  raiseEvent("Form_Load", &Form::Form_Load);
}
}  // namespace lightstring
