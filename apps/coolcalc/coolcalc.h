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

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "batch/io.h"
#include "batch/list_session.h"

namespace coolcalc {

// args without the program name.
int Main(std::span<const char* const> args, Input& in, Output& out, Output& err);

// Main a few CSV rows at a time, for a caller that must get control back between
// them. Writes exactly what Main writes for the same arguments and input, and
// ends with Main's status:
//   Session session(args, in, out, err);
//   while (session.Step(10000)) {
//     // other work; in, out and err must stay valid
//   }
//   return session.status();
// A single object's table, --help and --version are written by the first Step.
//
// A long list can be worked in parts side by side, as ListSession tells
// (batch/list_session.h): each part a session of its own given a ListPart.
//   Session second(args, header_then_in1, out1, err1, ListPart{1 + first.LinesRead()});
class Session {
 public:
  using ListPart = coolcalc::ListPart;

  Session(std::span<const char* const> args, Input& in, Output& out, Output& err,
          std::optional<ListPart> part = std::nullopt);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Works up to rows more rows of the list (at least one); false once Main would
  // have returned.
  bool Step(std::size_t rows);
  // Main's exit status, once Step has returned false.
  int status() const;
  // ListSession::LinesRead of the list; 0 for one object.
  std::size_t LinesRead() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The --help text.
std::string HelpText();

}  // namespace coolcalc
