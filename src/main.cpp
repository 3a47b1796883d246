// lightstring: a blinking light string along the top edge of the screen.
#include "platform/Application.h"
#include "strip/frmMain.h"

int main(int argc, char** argv) {
  lightstring::Application application(argc, argv);
  return application.run<lightstring::frmMain>();
}
