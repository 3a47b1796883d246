// Keeps Qt's start-up from making a runtime directory when the session names none.
#pragma once

#include <QByteArray>
#include <QString>

namespace lightstring {

// Qt 6.4 asks for the runtime directory while the QApplication is made, only to see whether the
// program runs in a Flatpak ("flatpak-info" in it). With XDG_RUNTIME_DIR unset it would warn and
// create "runtime-<user>" in the temporary directory. For as long as this lives, with no
// XDG_RUNTIME_DIR, the temporary directory Qt falls back to is one where nothing can be created,
// so the lookup finds no directory and writes nothing, and Qt's lines about it are not shown.
// A runtime directory the session names is left alone. Make it around the QApplication only.
class NoRuntimeDirectoryMade {
 public:
  NoRuntimeDirectoryMade();
  ~NoRuntimeDirectoryMade();
  NoRuntimeDirectoryMade(const NoRuntimeDirectoryMade&) = delete;
  NoRuntimeDirectoryMade& operator=(const NoRuntimeDirectoryMade&) = delete;

  // Whether `message` is Qt's word about the runtime directory that this keeps from the user.
  static bool hides(const QString& message);

 private:
  bool active_ = false;
  bool hadTemporaryDirectory_ = false;
  QByteArray temporaryDirectory_;
};

}  // namespace lightstring
