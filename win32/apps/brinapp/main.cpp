// brinapp.exe: the water-circuit cooling calculator.
#include "brin_form.h"
#include "win32/window/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return win32::RunCalculator<TBrinForm>(); }
