// MakeIcon: writes the program icon as a .ico file, for the Windows resource and the Linux icons.
#include <fstream>
#include <iostream>

#include "assets/IcoFile.h"
#include "assets/ProgramIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "lightstring_make_icon") << " OUTPUT.ico\n";
    return 2;
  }
  const auto images = lightstring::programIcon();
  const auto bytes = lightstring::encodeIco(images);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::cerr << "lightstring_make_icon: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
