// A CSV list worked a few rows at a time: its objects read, each one's groups
// calculated and written after its own fields. coolcalc runs a list with it, and
// so does the page's batch, for the very same bytes.
//
//   StringInput in("power,drop,group\n1000,10,5\n");
//   StringOutput out, err;
//   ListSession session(cooling::kWaterCircuit, false, in, out, err);
//   while (session.Step(10000)) {
//     // other work; in, out and err must stay valid
//   }
//   session.status() == 0;
//   // out.text == "power,drop,group,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault\n"
//   //             "1000,10,5,100 % Группа № 5,1000,25,167.6,0.00583090379008746,"
//   //             "4.88629737609329,1.7667638483965,\n"
//
// The output's numbers and separator follow decimal_comma (',' and ';' with it,
// '.' and ',' without); the input's separator is found from its header. The
// status and the messages are coolcalc's: 0 done (a calculation fault is data,
// not an error); 1 the input could not be read or the output written; 2 bad CSV,
// reported on err as "coolcalc: line 3, column 2: group must be 1 to 6 or all"
// after every row before it has been written to out.
//
// A long list can be worked in parts side by side, each part a session of its
// own given a ListPart: its input is the list's header record (HeaderSize bytes
// from the list's start) followed by some of the list's rows, from the start of
// a line. The header's output line is not written again, and lines in messages
// are the whole list's. The parts' outputs back to back are the whole list's
// when every part ends with status 0 (a part cut inside a quoted field does not).
//   ListSession first(circuit, false, in0, out0, err0);     // rows from the list's start
//   ... first.status() == 0 ...
//   ListSession second(circuit, false, header_then_in1, out1, err1,
//                      ListPart{1 + first.LinesRead()});
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch/io.h"
#include "batch/messages.h"
#include "cooling/cooling_model.h"

namespace coolcalc {

struct ListPart {
  std::size_t first_line = 1;  // the list's line on which the part's rows start
};

// What a list's run has worked so far.
struct ListCounts {
  std::size_t objects = 0;           // the rows of the list read and calculated
  std::size_t rows = 0;              // the rows written (six for a group "all")
  std::size_t faulted = 0;           // of them, those with a fault
  std::size_t first_fault_line = 0;  // the list's line of the first such object; 0: none
};

class ListSession {
 public:
  ListSession(const cooling::CircuitConstants& circuit, bool decimal_comma, Input& in, Output& out,
              Output& err, std::optional<ListPart> part = std::nullopt);
  ~ListSession();
  ListSession(const ListSession&) = delete;
  ListSession& operator=(const ListSession&) = delete;

  // Works up to rows more rows of the list (at least one); false once the list
  // is done or has stopped. The first step sets numeric/'s decimal separator.
  bool Step(std::size_t rows);
  // The status, once Step has returned false.
  int status() const;
  // The line feeds of the list read so far (not counting the header's, in a part):
  // the next part starts on the list's line first_line + LinesRead().
  std::size_t LinesRead() const;
  const ListCounts& Counts() const;
  // Once Step has returned false with a status other than 0, how the list
  // stopped: the message written on err after "coolcalc: " (English), or the
  // page's (Russian, batch/messages.h). Empty otherwise.
  std::string StopMessage(Language language) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes of a CSV list's header record with its line end (and the byte order
// mark before it), from the start of text; 0 when text does not hold the whole
// record or holds no header a list could start with.
//   HeaderSize("power,drop,group\r\n1000,10,5\n") == 18
std::size_t HeaderSize(std::string_view text);

// In a catch block, a run's end after a failed read or write (IoError) or a lack
// of memory: writes what out still holds, then "coolcalc: <what>" and a line feed
// on err (a failure of that write is only reported there), and gives status 1.
// Any other exception goes on.
//   try { ... } catch (...) { return EndAfterFailure(out, err); }
int EndAfterFailure(OutputBuffer& out, Output& err);

}  // namespace coolcalc
