// Keeps Qt from making a runtime directory when the session names none.
#pragma once

#include <QString>

namespace lightstring {

// Qt 6.4 asks for the runtime directory while the QApplication is made, only to see whether the
// program runs in a Flatpak ("flatpak-info" in it). With XDG_RUNTIME_DIR unset it would warn and
// create "runtime-<user>" in the temporary directory. With no XDG_RUNTIME_DIR this points the
// temporary directory, for the run, at one where nothing can be created (the program makes no
// temporary file), so the lookup finds no directory and writes nothing; Qt's lines about it are
// then kept from the user (hidesQtWarning). A runtime directory the session names is left alone.
// Call before any other thread starts: it changes the environment.
void keepQtFromMakingRuntimeDirectory();

// Whether `message` is Qt's word about the runtime directory it was kept from making.
bool hidesQtWarning(const QString& message);

}  // namespace lightstring
