// tarlapp.exe: the second-circuit cooling calculator.
#include "tarl_form.h"
#include "win32/window/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return win32::RunCalculator<TQuelForm>(); }
