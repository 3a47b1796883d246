// lightstring: a blinking light string along the top edge of the screen.
#include "assets/ProgramIcon.h"
#include "platform/Application.h"
#include "strip/frmMain.h"

int main(int argc, char** argv) {
  lightstring::Application application(argc, argv);
  application.setIcon(lightstring::programIcon());
  return application.run<lightstring::frmMain>();
}
