// What assistive technology (AT-SPI, a screen reader) is told of the forms and their controls.
#include "AccessibleParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QSlider>
#include <QWindow>

#include "AtSpiChanges.h"
#include "FormWindow.h"

namespace lightstring::AccessibleParts {
namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// Name of the dynamic property that ties a label to the control it describes. setDescribed stores
// the control there as a plain QObject pointer and describedBy reads it back, so the control must
// stay alive for as long as the label is asked about it.
constexpr const char* kDescribesProperty = "lightstringDescribes";

// Null when the label describes nothing: an unset property yields a null object pointer, which the
// cast passes on. Callers test for that.
QWidget* describedBy(const QLabel& label) {
  return qobject_cast<QWidget*>(label.property(kDescribesProperty).value<QObject*>());
}

// A window that never takes the focus is, to assistive technology, one picture.
bool isPictureWindow(const QWidget& window) {
  return window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Whether no pixel of `widget` lies where its window shows anything: below or beside the
// window's rectangle (the interval box under the options window's client area), or outside its
// shape.
bool outsideWhatItsWindowShows(const QWidget& widget) {
  // One shared pixel is enough to count as shown. In a window 100 pixels high, a widget at y = 120
  // is outside, while one at y = 95 with height 20 still overlaps by 5 rows.
  const QWidget* window = widget.window();
  QRegion shown(window->rect());
  // An empty mask means that the window has no shape. Intersecting with it would leave nothing
  // shown and mark every widget offscreen, so it is skipped, as is a window that has no native
  // window yet.
  if (const QWindow* native = window->windowHandle(); native && !native->mask().isEmpty()) {
    shown &= native->mask();
  }
  // mapTo takes the widget's corner through all its parents to window coordinates, so a control
  // nested in a picture box is measured against the same rectangle and mask as a direct child.
  return !shown.intersects(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()));
}

QAccessible::State whereShown(QAccessible::State state, const QWidget& widget) {
  if (outsideWhatItsWindowShows(widget)) state.offscreen = true;
  return state;
}

// A control's part of the window, shown or not; not focusable in a picture window.
class PartAccessible : public QAccessibleWidget {
 public:
  PartAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = whereShown(QAccessibleWidget::state(), *widget());
    if (isPictureWindow(*widget()->window())) state.focusable = false;
    return state;
  }
};

// The role is settled at construction from the window's flags, and picture() reads it back from
// there. The overrides that count, fetch and locate children must agree: if one of them still
// exposed a child while childCount says 0, a client could reach a part that has no place in the
// tree.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* window)
      : QAccessibleWidget(window,
                          isPictureWindow(*window) ? QAccessible::Graphic : QAccessible::Window) {}

  int childCount() const override { return picture() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    return picture() ? nullptr : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return picture() ? -1 : QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return picture() ? nullptr : QAccessibleWidget::childAt(x, y);
  }
  QAccessibleInterface* focusChild() const override {
    return picture() ? nullptr : QAccessibleWidget::focusChild();
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (picture()) state.focusable = false;
    return state;
  }

 private:
  bool picture() const { return role() == QAccessible::Graphic; }
};

class LabelAccessible : public PartAccessible {
 public:
  explicit LabelAccessible(QLabel* label) : PartAccessible(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return label()->text();
    return PartAccessible::text(t);
  }

  // Each pair names the other object and what it is to this label: the buddy is Labelled, the
  // described control is the Controller. SliderAccessible reports the opposite ends, Label and
  // Controlled, so the two methods have to change together. match is a set of flags, so one call
  // may ask for both.
  Relations relations(QAccessible::Relation match) const override {
    Relations relations = PartAccessible::relations(match);
    if (match & QAccessible::Labelled && label()->buddy()) {
      relations.append(
          {QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
    }
    if (match & QAccessible::Controller) {
      if (QWidget* control = describedBy(*label())) {
        relations.append({QAccessible::queryAccessibleInterface(control), QAccessible::Controller});
      }
    }
    return relations;
  }

 private:
  const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
};

// The slider's name is its buddy's caption, wherever in the window that label stands (Qt's own
// looks only among the slider's siblings, and this slider sits in a picture box).
class SliderAccessible : public PartAccessible, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(QSlider* slider) : PartAccessible(slider, QAccessible::Slider) {}

  // Qt reaches the value functions only through this call. The explicit cast matters because the
  // result is a void pointer: with several base classes, the value interface does not start at the
  // same address as the object.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return PartAccessible::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      for (const QLabel* label : labels()) {
        if (label->buddy() == widget()) return label->text();
      }
    }
    // The description holds the caption of the label tied by setDescribed, so the value is spoken
    // in words. Without one, the plain number is given, such as "5" for position 5.
    if (t == QAccessible::Value) {
      const QString words = widget()->accessibleDescription();
      return words.isEmpty() ? QString::number(slider()->value()) : words;
    }
    return PartAccessible::text(t);
  }

  Relations relations(QAccessible::Relation match) const override {
    Relations relations = PartAccessible::relations(match);
    // The two tests are independent: with one label as buddy and another as description, a query
    // for both relations adds two pairs.
    for (QLabel* label : labels()) {
      if (match & QAccessible::Label && label->buddy() == widget()) {
        relations.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
      }
      if (match & QAccessible::Controlled && describedBy(*label) == widget()) {
        relations.append({QAccessible::queryAccessibleInterface(label), QAccessible::Controlled});
      }
    }
    return relations;
  }

  QVariant currentValue() const override { return slider()->value(); }
  // QSlider keeps the value within its minimum and maximum. A variant that is not a number
  // converts to 0 first.
  void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return slider()->singleStep(); }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
  // Searches the whole window at any depth on every query, so labels created or re-tied later are
  // found without anything to refresh.
  QList<QLabel*> labels() const { return widget()->window()->findChildren<QLabel*>(); }
};

// A single-line text box, read and edited through the text interfaces as Qt's own offers them.
class TextBoxAccessible : public PartAccessible,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit TextBoxAccessible(QLineEdit* edit) : PartAccessible(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return PartAccessible::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return PartAccessible::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value) {
      edit()->setText(text);
    } else {
      PartAccessible::setText(t, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = PartAccessible::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    return state;
  }

  // A line edit has at most one selection, so only index 0 can report a range; any other index, or
  // no selection, gives 0 to 0. The end is exclusive.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && edit()->hasSelectedText()) {
      *start = edit()->selectionStart();
      *end = edit()->selectionEnd();
    }
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  // With only one selection possible, adding one replaces what was selected.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { edit()->deselect(); }
  // The interface passes an exclusive end, QLineEdit wants a length: 2 to 5 becomes start 2,
  // length 3.
  void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports the whole text as a single run with no attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Deleting and inserting both come through here, as a replacement by nothing and as a
  // replacement of an empty range. The edit is made on a copy of the text: in "abcdef", replacing
  // 1 to 4 with "X" gives "aXef". Setting the whole text back also clears the selection and the
  // undo history and puts the cursor at the end.
  void replaceText(int start, int end, const QString& text) override {
    edit()->setText(edit()->text().replace(start, end - start, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// Tried before Qt's own; what it leaves (the button, plain containers) Qt describes.
QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
  // The class decides, not the key Qt passes. Null lets Qt go on to its other factories; an object
  // returned here is owned by Qt's accessibility cache.
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (auto* form = dynamic_cast<FormWindow*>(widget)) return new FormAccessible(form);
  if (auto* slider = qobject_cast<QSlider*>(widget)) return new SliderAccessible(slider);
  if (auto* label = qobject_cast<QLabel*>(widget)) return new LabelAccessible(label);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return new TextBoxAccessible(edit);
  // A picture box, holding its picture or the slider.
  if (widget->metaObject() == &QFrame::staticMetaObject) {
    // The class is compared exactly because a cast to QFrame would also accept its subclasses,
    // which are left to Qt.
    return new PartAccessible(widget, QAccessible::Grouping);
  }
  return nullptr;
}

}  // namespace

void install() {
  QAccessible::installFactory(accessibleFor);
  AtSpiChanges::install();
}

// The property is set first because captionChanged finds the control through it; the call then
// copies the present caption at once. A label describes one control at a time, and a second call
// replaces the first.
void setDescribed(QLabel& label, QWidget& control) {
  label.setProperty(kDescribesProperty, QVariant::fromValue<QObject*>(&control));
  captionChanged(label);
}

// Nothing here watches the label, so this must be called after its text changes. Setting a
// different description makes Qt raise a description change, which the filter in AtSpiChanges
// sends on; for a slider with a description, that stands in for the value change it drops. A label
// tied to no control is ignored.
void captionChanged(const QLabel& label) {
  if (QWidget* control = describedBy(label)) control->setAccessibleDescription(label.text());
}

}  // namespace lightstring::AccessibleParts
