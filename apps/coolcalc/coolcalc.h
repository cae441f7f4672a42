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
#include <string_view>

#include "apps/coolcalc/io.h"

namespace coolcalc {

// args without the program name.
int Main(std::span<const char* const> args, Input& in, Output& out, Output& err);

// Main a few CSV rows at a time, for a caller that must get control back between
// them (the page's worker goes back to its event loop). Writes exactly what Main
// writes for the same arguments and input, and ends with Main's status:
//   Session session(args, in, out, err);
//   while (session.Step(10000)) {
//     // other work; in, out and err must stay valid
//   }
//   return session.status();
// A single object's table, --help and --version are written by the first Step.
//
// A long list can be worked in parts side by side, each part a session of its
// own given a ListPart: its input is the list's header record (HeaderSize bytes
// from the list's start) followed by some of the list's rows, from the start of
// a line. The header's output line is not written again, and lines in messages
// are the whole list's. The parts' outputs back to back are the whole list's
// when every part ends with status 0 (a part cut inside a quoted field does not).
//   Session first(args, in0, out0, err0);                       // rows from the list's start
//   ... first.status() == 0 ...
//   Session second(args, header_then_in1, out1, err1, ListPart{1 + first.LinesRead()});
class Session {
 public:
  struct ListPart {
    std::size_t first_line = 1;  // the list's line on which the part's rows start
  };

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
  // The line feeds of the list read so far (not counting the header's, in a part):
  // the next part starts on the list's line first_line + LinesRead().
  std::size_t LinesRead() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes of a CSV list's header record with its line end (and the byte order
// mark before it), from the start of text; 0 when text does not hold the whole
// record or holds no header a list could start with.
//   HeaderSize("power,drop,group\r\n1000,10,5\n") == 18
std::size_t HeaderSize(std::string_view text);

// The --help text.
std::string HelpText();

}  // namespace coolcalc
