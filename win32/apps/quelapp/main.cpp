// quelapp.exe: the bare cooling calculator.
#include "quel_form.h"
#include "win32/window/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return win32::RunCalculator<TQuelForm>(); }
