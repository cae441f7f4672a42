// The coolcalc program as a function: arguments in, exit status out.
//
//   StringInput in("power,drop,group\n1000,10,5\n");
//   StringOutput out, err;
//   const char* args[] = {"--circuit", "water"};
//   Main(args, in, out, err) == 0;
//   // out.text == "power,drop,group,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault\n"
//   //             "1000,10,5,100 % Группа № 5,1000,25,167.6,0.00583090379008746,"
//   //             "4.88629737609329,1.7667638483965,\n"
//
// Exit status: 0 done (a calculation fault is data, not an error); 1 the input
// could not be read or the output written; 2 a usage error or bad CSV, reported
// on err as "coolcalc: line 3, column 2: group must be 1 to 6 or all" after every
// row before it has been written to out.
#pragma once

#include <span>
#include <string>

#include "apps/coolcalc/io.h"

namespace coolcalc {

// args without the program name.
int Main(std::span<const char* const> args, Input& in, Output& out, Output& err);

// The --help text.
std::string HelpText();

}  // namespace coolcalc
