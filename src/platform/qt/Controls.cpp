// Labels, text boxes, buttons and sliders on Qt widgets.
#include "platform/Controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>

#include "AccessibleParts.h"
#include "NativeTypes.h"
#include "TabOrder.h"
#include "runtime/HandlerReport.h"

namespace lightstring {

struct ControlWidget {
  QPointer<QWidget> widget;  // null once the form's window has taken it down
};

namespace {

template <class WidgetType>
std::unique_ptr<ControlWidget> place(WidgetType* widget, const ControlDesign& design) {
  const Rect& r = design.rect;
  widget->setGeometry(r.left, r.top, r.width(), r.height());
  TabOrder::setTabIndex(*widget, design.tabIndex);
  if (!design.accessibleName.empty()) {
    widget->setAccessibleName(QString::fromStdString(design.accessibleName));
  }
  auto native = std::make_unique<ControlWidget>();
  native->widget = widget;
  return native;
}

template <class WidgetType>
WidgetType* as(const std::unique_ptr<ControlWidget>& native) {
  return static_cast<WidgetType*>(native->widget.data());
}

// Enter and the keypad's Enter press a button that has the focus, as Space does and as they do
// on Windows; with no default button, Enter elsewhere does nothing.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// The design makes the slider as large as the outside of the picture box that holds it, so the
// box's border covers a strip along its right and bottom edges. It is laid out, drawn and hit by
// the mouse within the part its container shows: the handle stays whole at the highest position.
class VisibleSlider : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void initStyleOption(QStyleOptionSlider* option) const override {
    QSlider::initStyleOption(option);
    if (const QWidget* container = parentWidget()) {
      option->rect &= QRect(-pos(), container->size());
    }
  }
};

}  // namespace

Control::Control(std::unique_ptr<ControlWidget> native) : native_(std::move(native)) {}
Control::~Control() { delete native_->widget.data(); }

Label::Label(ControlParent& parent, const ControlDesign& design, const std::string& caption,
             Alignment alignment)
    : Control(place(new QLabel(QString::fromStdString(caption), parent.nativeContainer().widget),
                    design)) {
  as<QLabel>(native_)->setAlignment(
      (alignment == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void Label::setCaption(const std::string& caption) {
  QLabel* label = as<QLabel>(native_);
  label->setText(QString::fromStdString(caption));
  AccessibleParts::captionChanged(*label);
}

std::string Label::caption() const { return as<QLabel>(native_)->text().toStdString(); }

void Label::names(const Control& control) {
  as<QLabel>(native_)->setBuddy(nativeOf(control).widget.data());
}

void Label::describes(const Control& control) {
  AccessibleParts::setDescribed(*as<QLabel>(native_), *nativeOf(control).widget);
}

TextBox::TextBox(ControlParent& parent, const ControlDesign& design, const std::string& text)
    : Control(place(new QLineEdit(QString::fromStdString(text), parent.nativeContainer().widget),
                    design)) {}

void TextBox::setText(const std::string& text) {
  as<QLineEdit>(native_)->setText(QString::fromStdString(text));
}

std::string TextBox::text() const { return as<QLineEdit>(native_)->text().toStdString(); }

CommandButton::CommandButton(ControlParent& parent, const ControlDesign& design,
                             const std::string& caption)
    : Control(
          place(new PushButton(QString::fromStdString(caption), parent.nativeContainer().widget),
                design)) {
  as<QPushButton>(native_)->setAutoDefault(false);
  as<QPushButton>(native_)->setDefault(false);
}

void CommandButton::onClick(std::string handlerName, std::function<void()> handler) {
  QObject::connect(
      as<QPushButton>(native_), &QPushButton::clicked,
      [name = std::move(handlerName), handler = std::move(handler)] { runHandler(name, handler); });
}

Slider::Slider(ControlParent& parent, const ControlDesign& design, const SliderSettings& settings)
    : Control(place(new VisibleSlider(Qt::Horizontal, parent.nativeContainer().widget), design)) {
  QSlider* slider = as<QSlider>(native_);
  slider->setRange(settings.min, settings.max);
  slider->setValue(settings.value);
  slider->setSingleStep(settings.smallChange);
  slider->setPageStep(settings.largeChange);
  slider->setTickInterval(settings.tickFrequency);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setFocusPolicy(Qt::StrongFocus);
}

std::int32_t Slider::value() const { return as<QSlider>(native_)->value(); }

void Slider::setValue(std::int32_t value) { as<QSlider>(native_)->setValue(value); }

void Slider::onChange(std::string handlerName, std::function<void()> handler) {
  QObject::connect(
      as<QSlider>(native_), &QSlider::valueChanged,
      [name = std::move(handlerName), handler = std::move(handler)] { runHandler(name, handler); });
}

}  // namespace lightstring
