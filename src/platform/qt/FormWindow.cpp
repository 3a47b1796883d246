// The Qt widget behind a form.
#include "FormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "NativeTypes.h"
#include "PictureCopy.h"
#include "ScreenScale.h"
#include "platform/Form.h"
#include "wayland/LayerSurface.h"
#include "wayland/WaylandConnection.h"
#include "x11/CompositingWatch.h"
#include "x11/X11Edge.h"
#include "x11/X11Window.h"

namespace lightstring {
namespace {

// A form with a placement of its own is, where the Wayland compositor offers the layer shell, a
// layer surface of our own (see wayland/LayerSurface.h), and Qt's window is never shown.
bool placedOnLayerShell(const FormDesign& design) {
  return design.placement && wayland::WaylandConnection::ofApplication();
}

// Elsewhere on X11 it is a window that no manager manages: see X11Edge.
bool placedOnX11(const FormDesign& design) {
  return design.placement && x11::isX11() && !placedOnLayerShell(design);
}

Qt::WindowFlags flagsFor(const FormDesign& design) {
  Qt::WindowFlags flags = Qt::Window;
  if (placedOnX11(design)) flags |= Qt::BypassWindowManagerHint;
  if (design.borderStyle == BorderStyle::None) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (design.controlBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (design.minButton) flags |= Qt::WindowMinimizeButtonHint;
    if (design.maxButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (!design.acceptsFocus) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

}  // namespace

FormWindow::FormWindow(Form& form, const FormDesign& design) : QWidget(nullptr), form_(form) {
  applyDesign(design);
}

// Kept by the edge once placed before its first map, or once a placement was set.
FormWindow::~FormWindow() {
  if (x11::X11Edge* edge = x11::X11Edge::existing()) edge->forget(*this);
}

std::uint32_t FormWindow::nativeWindow() const {
  return static_cast<std::uint32_t>(internalWinId());
}

void FormWindow::applyDesign(const FormDesign& design) {
  setWindowFlags(flagsFor(design));
  setWindowTitle(QString::fromStdString(design.caption));
  setAccessibleName(
      QString::fromStdString(design.caption.empty() ? design.accessibleName : design.caption));
  // The picture covers its part of the window: only the rest needs the background filled.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (!design.acceptsFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
  }
  const Rect& area = design.clientArea;
  if (placedOnLayerShell(design)) {
    const Rect& place = *design.placement;
    layer_ = std::make_unique<wayland::LayerSurface>(
        *wayland::WaylandConnection::ofApplication(),
        QRect(place.left, place.top, place.width(), place.height()),
        [this] { form_.raisePaint(); });
    // Shown, hidden and sized as any widget, but never on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    setGeometry(place.left, place.top, place.width(), place.height());
    winId();
    return;
  }
  const bool placed = placedOnX11(design);
  x11::X11Edge* const edge = placed ? x11::X11Edge::ofApplication() : nullptr;
  if (placed) {
    watchCompositing();
    const Rect& place = *design.placement;
    const QPoint origin = edge->origin();
    setGeometry(origin.x() + place.left, origin.y() + place.top, place.width(), place.height());
    setFixedSize(place.width(), place.height());
  } else if (design.borderStyle == BorderStyle::FixedSingle) {
    setFixedSize(area.width(), area.height());
  } else {
    resize(area.width(), area.height());
  }
  if (design.startUpPosition == StartUpPosition::CenterScreen && !placed) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect available = screen->availableGeometry();
      move(available.center() - QPoint(area.width() / 2, area.height() / 2));
    }
  }
  // A Wayland compositor holds a maximized window to the size it chose and ends the connection of
  // a client that then draws it at another size, as the first placement does.
  if (design.windowState == WindowState::Maximized && x11::isX11() && !placed) {
    setWindowState(Qt::WindowMaximized);
  }

  // The native window must exist before the first show for its shape and compositor hints.
  winId();
  if (placed) {
    x11::keepUnshadowed(*this, edge->atoms());
    edge->placeBeforeMap(*this);
    edge_ = edge;
  }
  windowHandle()->installEventFilter(this);
  if (!placed) ScreenScale::follow(*this);
}

// mutter draws a shadow under every opaque override-redirect window, whatever its type and
// properties, and under no window of an ARGB visual: the strip's pixels are all opaque. Where no
// compositing manager runs, the X server itself composites a window of an ARGB visual into its
// parent on every change, so the alpha channel is there only while a manager runs.
void FormWindow::watchCompositing() {
  xcb_connection_t* c = x11::connection();
  // The window is made anew from the event loop, not inside Qt's handling of the event, and
  // only for the last of several changes that come together.
  compositing_ = std::make_unique<x11::CompositingWatch>(
      c, x11::screenOfDisplay(c).root, x11::screenNumberOfDisplay(), [this](bool) {
        QMetaObject::invokeMethod(
            this, [this] { useAlphaChannel(compositing_->running()); }, Qt::QueuedConnection);
      });
  setAttribute(Qt::WA_TranslucentBackground, compositing_->running());
}

void FormWindow::useAlphaChannel(bool alpha) {
  if (testAttribute(Qt::WA_TranslucentBackground) == alpha) return;
  setAttribute(Qt::WA_TranslucentBackground, alpha);
  if (testAttribute(Qt::WA_WState_Created)) remakeNativeWindow();
}

// A window's visual is fixed when it is made: a new one takes the old one's place, size and shape
// here, and its hints and its place in the stacking as its id changes (see event()), all before it
// is mapped, so that it is never shown elsewhere. The next paint raises Paint, and the form's
// placement then keeps the new window.
void FormWindow::remakeNativeWindow() {
  const QRegion mask = windowHandle()->mask();
  const bool shown = isVisible();
  if (shown) hide();
  destroy();
  copy_.reset();
  copyWindow_ = 0;
  exposed_ = false;
  create();
  windowHandle()->setMask(mask);
  windowHandle()->installEventFilter(this);
  // The picture is on the new window from its map on, before Qt first paints it there.
  const PictureImage* picture = form_.picture().image();
  PictureCopy* copy = copyOntoNativeWindow();
  if (picture && copy && copy->canCopy(*picture)) {
    copy->showAsBackground(*picture);
    backgroundShown_ = true;
  }
  // The backing store may still hold an older picture than the one shown: the first expose paints
  // the current one everywhere.
  update();
  if (shown) show();
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) form_.raiseDeactivate();
  // A native window made anew (for another visual, say) is placed as the first one was, before
  // it is mapped.
  if (event->type() == QEvent::WinIdChange && edge_ && internalWinId()) {
    x11::keepUnshadowed(*this, edge_->atoms());
    edge_->placeBeforeMap(*this);
  }
  return QWidget::event(event);
}

void FormWindow::showPicture(const QRect& changed) {
  if (layer_) {
    if (const PictureImage* picture = form_.picture().image())
      layer_->show(picture->image, changed);
    return;
  }
  if (PictureCopy* copy = copyFor(changed)) {
    copy->copy(*form_.picture().image(), changed);
    notInBackingStore_ += changed;
    form_.raisePaint();
  } else {
    update(changed);
  }
}

PictureCopy* FormWindow::copyFor(const QRect& changed) {
  const PictureImage* picture = form_.picture().image();
  const QWindow* native = windowHandle();
  // The first show and every expose go through Qt's painting. Scaled, Qt draws each pixel of the
  // picture as several, which a copy of the pixels would not.
  if (changed.isEmpty() || !picture || !native || !native->isExposed() || !updatesEnabled() ||
      !qFuzzyCompare(devicePixelRatio(), 1.0)) {
    return nullptr;
  }
  // Outside the picture the background is painted, and child widgets are drawn over it.
  if (!QRect(QPoint(0, 0), picture->image.size()).contains(changed)) return nullptr;
  for (const QObject* child : children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget && !widget->isWindow() && widget->isVisible() &&
        widget->geometry().intersects(changed)) {
      return nullptr;
    }
  }
  PictureCopy* copy = copyOntoNativeWindow();
  return copy && copy->canCopy(*picture) ? copy : nullptr;
}

PictureCopy* FormWindow::copyOntoNativeWindow() {
  if (copyWindow_ != winId()) {
    copyWindow_ = winId();
    copy_ = PictureCopy::forWindow(*this);
    if (copy_) windowHandle()->installEventFilter(this);
  }
  return copy_.get();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    const bool exposed = windowHandle()->isExposed();
    // Coming onto the screen, the window raises Paint before Qt paints it: a form that places
    // itself there (shown maximized as designed, the strip takes its own place and size at its
    // first Paint where it is not first shown at its place) is then painted once, at the size it
    // keeps, instead of into a backing store of the whole screen first and again after the
    // resize. The paint that follows raises Paint as every paint does.
    if (exposed && !exposed_) {
      exposed_ = true;
      form_.raisePaint();
    }
    if (!exposed) exposed_ = false;
    // Exposed with nothing left to paint, Qt puts its backing store on the screen as it is, and
    // there the copied parts still hold an earlier picture: they are marked for painting first,
    // so that the expose paints the current picture there and then.
    if (!notInBackingStore_.isEmpty()) update(notInBackingStore_);
  }
  return QWidget::eventFilter(watched, event);
}

void FormWindow::paintEvent(QPaintEvent* event) {
  notInBackingStore_ -= event->region();
  {
    QPainter painter(this);
    QRegion background = event->region();
    if (const PictureImage* picture = form_.picture().image()) {
      const QRect pictureRect(QPoint(0, 0), picture->image.size());
      const QRect part = event->rect() & pictureRect;
      painter.drawImage(part.topLeft(), picture->image, part, Qt::NoFormatConversion);
      background -= pictureRect;
    }
    // A shaped window shows nothing outside its shape: no background is filled there. A first paint
    // at a maximized size is then little more than the picture.
    if (const QWindow* native = windowHandle(); native && !native->mask().isEmpty()) {
      background &= native->mask();
    }
    for (const QRect& rect : background) painter.fillRect(rect, palette().window());
  }
  // Painted, the window needs no background of the server's: an expose would show an old picture.
  if (backgroundShown_ && copy_) copy_->clearBackground();
  backgroundShown_ = false;
  form_.raisePaint();
}

namespace {
// How often a window moved away from where keepAt keeps it is put back before it is left there.
constexpr int kPutBack = 2;
}  // namespace

void FormWindow::keepAt(const QRect& place) {
  if (layer_) {
    layer_->keepAt(place);
    return;
  }
  keptAt_ = place;
  putBack_ = 0;
  if (geometry() == place) return;
  // A window held to one size (on X11, the size it was first shown at) is held to the new one.
  if (minimumSize() == maximumSize() && minimumSize() != place.size()) setFixedSize(place.size());
  setGeometry(place);
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  putBackWhereKept();
}

// The window system's answer to a placement, or a move or resize by someone else.
void FormWindow::putBackWhereKept() {
  if (!keptAt_ || !isVisible()) return;
  if (geometry() == *keptAt_) {
    putBack_ = 0;
  } else if (putBack_ < kPutBack) {
    ++putBack_;
    setGeometry(*keptAt_);
  }
}

// Several window managers cut the shape to the size the window had when they read it, and read it
// again only when it changes: the same region is given again at each new size.
void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  putBackWhereKept();
  QWindow* native = windowHandle();
  if (native && isVisible() && event->oldSize().isValid() && event->oldSize() != event->size() &&
      !native->mask().isEmpty()) {
    native->setMask(native->mask());
  }
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (layer_) layer_->setVisible(true);
}

void FormWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (layer_) layer_->setVisible(false);
}

void FormWindow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  form_.raiseLostFocus();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_.unload();
  event->accept();
}

}  // namespace lightstring
