// The Qt widget behind a form: draws the form's picture and raises the form's events.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/Design.h"
#include "x11/KeptWindow.h"

namespace lightstring {

class Form;
class PictureCopy;
namespace wayland {
class LayerSurface;
}
namespace x11 {
class CompositingWatch;
class X11Edge;
}  // namespace x11

// On X11 a form with a placement of its own is a window that the X11 edge keeps: the edge says
// where it belongs, and the window moves itself there.
class FormWindow : public QWidget, public x11::KeptWindow {
 public:
  FormWindow(Form& form, const FormDesign& design);
  ~FormWindow() override;

  // Shows the form's new picture where it may differ from the old one (`changed`, in window
  // coordinates) and raises the form's Paint event once for it. On X11, once the window is on the
  // screen, the pixels are copied onto it from the server's pixmap of the picture and Paint is
  // raised at once; otherwise that part is repainted, and Paint raised when it is.
  void showPicture(const QRect& changed);

  // Puts the window at `place` and keeps it there: where something else moves or resizes it (on
  // X11 another client, elsewhere the compositor or window manager), it is put back at once, a few
  // times, and then left until the next call. Only what differs is sent.
  void keepAt(const QRect& place);

  std::uint32_t nativeWindow() const override;
  void belongsAt(const QRect& place) override { keepAt(place); }
  // The layer surface that shows the window instead of Qt where the compositor offers the layer
  // shell (see wayland/LayerSurface.h); null elsewhere.
  wayland::LayerSurface* layerSurface() const { return layer_.get(); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyDesign(const FormDesign& design);
  // A window no manager manages has an alpha channel only while a compositing manager runs.
  void watchCompositing();
  void useAlphaChannel(bool alpha);
  void remakeNativeWindow();
  void putBackWhereKept();
  // How `changed` of the current picture can be copied onto the window; null when it has to be
  // painted.
  PictureCopy* copyFor(const QRect& changed);
  // The copy onto the native window of now, made anew with it; null where none can be made.
  PictureCopy* copyOntoNativeWindow();

  Form& form_;
  // The edge that placed this window's first native window before it was mapped.
  QPointer<x11::X11Edge> edge_;
  // Where keepAt keeps the window, and how often it has put it back since the window was last
  // seen there.
  std::optional<QRect> keptAt_;
  int putBack_ = 0;
  bool exposed_ = false;  // whether the native window is on the screen, as its last expose said
  std::unique_ptr<x11::CompositingWatch> compositing_;  // on X11, for a window no manager manages
  std::unique_ptr<PictureCopy> copy_;
  WId copyWindow_ = 0;  // the native window copy_ was made for (0: none asked for yet)
  // What was copied onto the window since Qt's backing store last painted it there.
  QRegion notInBackingStore_;
  // Whether the native window has the picture as its background, until it is first painted.
  bool backgroundShown_ = false;
  std::unique_ptr<wayland::LayerSurface> layer_;
};

}  // namespace lightstring
