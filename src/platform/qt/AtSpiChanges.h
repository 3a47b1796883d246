// What the AT-SPI bridge of Qt 6.4 tells a screen reader when a control changes, mended.
#pragma once

namespace lightstring::AtSpiChanges {

// Qt 6.4 sends a change of an object's description with the object itself where the new text
// belongs, so Orca has nothing to speak; and a slider's move only as a number. From this call
// on, a description change carries its text, and a slider whose value has words (its
// description) sends no bare number: a move is heard as the new words alone. Other changes go
// to Qt's bridge as before. Call once the QApplication exists.
void install();

}  // namespace lightstring::AtSpiChanges
