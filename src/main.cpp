// lightstring: a blinking light string along the top edge of the screen.
#include "assets/ProgramIcon.h"
#include "options/frmOptions.h"
#include "platform/Application.h"
#include "strip/frmMain.h"

int main(int argc, char** argv) {
  if (const auto status = lightstring::Application::runCommandLine(argc, argv)) return *status;
  lightstring::Application application(argc, argv);
  application.setIcon(lightstring::programIcon());
  application.onStartedAgain(lightstring::frmOptions::showInFront);
  return application.run<lightstring::frmMain>();
}
