// brinapp: the water-circuit cooling calculator.
#include "brin_form.h"
#include "window/startup.h"

int main(int argc, char** argv) { return window::RunCalculator<TBrinForm>(argc, argv); }
