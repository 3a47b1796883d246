// What assistive technology (AT-SPI, a screen reader) is told of the forms and their controls.
#pragma once

class QLabel;
class QWidget;

namespace lightstring::AccessibleParts {

// Makes the forms and controls known to assistive technology as they are: a form that never
// takes the focus is one named picture with no parts; a part outside the visible area of its
// window is not showing; the slider speaks its label's name, its value in words and its ties to
// both labels. Call once the QApplication exists.
void install();

// `label`'s caption is `control`'s description from now on, kept current by captionChanged.
void setDescribed(QLabel& label, QWidget& control);
void captionChanged(const QLabel& label);

}  // namespace lightstring::AccessibleParts
