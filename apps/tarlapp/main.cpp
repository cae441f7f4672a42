// tarlapp: the second-circuit cooling calculator.
#include "tarl_form.h"
#include "window/startup.h"

int main(int argc, char** argv) { return window::RunCalculator<TQuelForm>(argc, argv); }
