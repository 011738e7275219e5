/*
 * Initialises first, then exits with the program's result.
 */
#include <windows.h>

#include "win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  tc::win32::initialise(instance);
  // Unlike the PWSTR parameter, this text includes the program name.
  return tc::win32::runWin32Program(GetCommandLineW());
}
