// Another program's popup menu, for the desktop table: a Qt menu of a few entries opened with its
// top-left at the point the command line gives, as a right click there opens one, and kept open
// until the program is ended (the test clicks nowhere meanwhile). It says "shown" once the menu is
// on the screen.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

constexpr int kUsageStatus = 2;
constexpr const char* kEntries[] = {"Open", "Copy", "Paste", "Properties"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <x> <y>\n", argv[0]);
    return kUsageStatus;
  }
  const QPoint at(std::stoi(argv[1]), std::stoi(argv[2]));
  QApplication application(argc, argv);
  application.setApplicationName("lightstring-e2e-menu");
  QMenu menu;
  for (const char* entry : kEntries) menu.addAction(entry);
  QTimer::singleShot(0, &menu, [&] {
    menu.popup(at);
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return application.exec();
}
