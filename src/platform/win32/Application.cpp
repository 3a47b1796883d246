// Start-up of the forms runtime on Win32: the common controls, the program icon, the event loop.
#include "platform/Application.h"

// windows.h goes before the common controls' header, which needs its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FormWindow.h"
#include "assets/IcoFile.h"

namespace lightstring {
namespace {

constexpr int kBigIconSide = 32;
constexpr int kSmallIconSide = 16;
// The resource format version that CreateIconFromResourceEx takes for icon images.
constexpr DWORD kIconResourceVersion = 0x00030000;
// An .ico file: a 6-byte directory header, then a 16-byte entry per image.
constexpr std::size_t kIcoHeaderSize = 6;
constexpr std::size_t kIcoEntrySize = 16;

std::uint32_t readLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int length) {
  std::uint32_t value = 0;
  for (int i = length - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The icon of the images that are `side` pixels square, the deepest of them, from the same .ico
// bytes that the program file's icon resource is made of.
HICON iconOfSide(const std::vector<std::uint8_t>& ico, std::size_t count, int side) {
  std::size_t best = count;
  std::uint32_t bestDepth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kIcoHeaderSize + i * kIcoEntrySize;
    const int width = ico[entry] == 0 ? 256 : ico[entry];
    const std::uint32_t depth = readLittleEndian(ico, entry + 6, 2);
    if (width == side && (best == count || depth > bestDepth)) {
      best = i;
      bestDepth = depth;
    }
  }
  if (best == count) return nullptr;
  const std::size_t entry = kIcoHeaderSize + best * kIcoEntrySize;
  const std::uint32_t size = readLittleEndian(ico, entry + 8, 4);
  const std::uint32_t offset = readLittleEndian(ico, entry + 12, 4);
  std::vector<BYTE> image(ico.begin() + offset, ico.begin() + offset + size);
  return CreateIconFromResourceEx(image.data(), size, TRUE, kIconResourceVersion, side, side,
                                  LR_DEFAULTCOLOR);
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
};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  requireWindows();
}

Application::~Application() {
  // Forms hold windows, which go before the icons that they show.
  DefaultInstances::destroyAll();
  FormWindow::setProgramIcons(nullptr, nullptr);
  if (native_->bigIcon) DestroyIcon(native_->bigIcon);
  if (native_->smallIcon) DestroyIcon(native_->smallIcon);
}

void Application::setIcon(std::span<const IconImage> images) {
  const std::vector<std::uint8_t> ico = encodeIco(images);
  const std::size_t count = readLittleEndian(ico, 4, 2);
  native_->bigIcon = iconOfSide(ico, count, kBigIconSide);
  native_->smallIcon = iconOfSide(ico, count, kSmallIconSide);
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
