// Start-up of the forms runtime on Win32: one program a session, the common controls, the
// program icon, the event loop.
#include "platform/Application.h"

// windows.h goes before the common controls' header, which needs its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "FormWindow.h"
#include "SessionInstance.h"
#include "assets/IcoFile.h"

namespace lightstring {
namespace {

constexpr int kBigIconSide = 32;
constexpr int kSmallIconSide = 16;
// The resource format version that CreateIconFromResourceEx takes for icon images.
constexpr DWORD kIconResourceVersion = 0x00030000;
// The icon of the images that are `side` pixels square, the deepest of them, from the same image
// bytes that the program file's icon resource holds.
HICON iconOfSide(std::span<const IconImage> images, int side) {
  const IconImage* best = nullptr;
  for (const IconImage& image : images) {
    if (image.width() == side && (!best || image.bitsPerPixel() > best->bitsPerPixel())) {
      best = &image;
    }
  }
  if (!best) return nullptr;
  std::vector<std::uint8_t> bytes = encodeIconImage(*best);
  return CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE,
                                  kIconResourceVersion, side, side, LR_DEFAULTCOLOR);
}

// Without a display (Wine with none) no window can be made: say so once, as the other platforms
// do, rather than fail at the first form.
void requireWindows() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) {
    std::fprintf(stderr, "lightstring: cannot open a window: no display\n");
    std::exit(1);
  }
  DestroyWindow(probe);
}

}  // namespace

struct Application::Native {
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  std::unique_ptr<SessionInstance> instance;
};

// The Windows program takes no command line.
std::optional<int> Application::runCommandLine(int, char**) { return std::nullopt; }

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  requireWindows();
  native_->instance = SessionInstance::claim();
  if (!native_->instance) std::exit(0);
}

Application::~Application() {
  // Forms hold windows, which go before the icons that they show.
  DefaultInstances::destroyAll();
  native_->instance.reset();
  FormWindow::setProgramIcons(nullptr, nullptr);
  if (native_->bigIcon) DestroyIcon(native_->bigIcon);
  if (native_->smallIcon) DestroyIcon(native_->smallIcon);
}

void Application::onStartedAgain(std::function<void()> handler) {
  native_->instance->onShowOptions(std::move(handler));
}

void Application::setIcon(std::span<const IconImage> images) {
  native_->bigIcon = iconOfSide(images, kBigIconSide);
  native_->smallIcon = iconOfSide(images, kSmallIconSide);
  FormWindow::setProgramIcons(native_->bigIcon, native_->smallIcon);
}

// The dialog manager serves the forms' controls: Tab and Shift+Tab go through the tab order.
int Application::exec() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && FormWindow::isFormWindow(root) && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace lightstring
