// The CSV batch: coolcalc's own list session (batch/list_session.h) over the
// page's file, in the page's worker, a number of rows at a time so that the
// worker gets back to its event loop between them. The input is pulled from the
// chosen file a block at a time and the output is handed back a block at a time,
// so the memory stays the same whatever the file's size; the bytes written are
// the very bytes coolcalc writes.
//
// The worker defines on its Module object:
//   batchRead(pointer, size) -> bytes copied into the memory at pointer, 0 at the end
//   batchWrite(pointer, size) the next bytes of the results
//   batchError(pointer, size) the next bytes of coolcalc's error output
// and, once a batch has ended, core_batch_summary gives what it worked and how it
// stopped, in Russian.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "batch/io.h"
#include "batch/list_session.h"
#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "web/core/json_text.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, batch_read, (char* buffer, int size), { return Module.batchRead(buffer, size); });
EM_JS(void, batch_write, (const char* data, int size), { Module.batchWrite(data, size); });
EM_JS(void, batch_error, (const char* data, int size), { Module.batchError(data, size); });
// clang-format on
#define CORE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
// A native build (the page's core compiled for a test) has no page to talk to.
static int batch_read(char*, int) { return 0; }
static void batch_write(const char*, int) {}
static void batch_error(const char*, int) {}
#define CORE_EXPORT extern "C"
#endif

namespace {

class PageInput : public coolcalc::Input {
 public:
  std::size_t Read(char* buffer, std::size_t size) override {
    const int got = batch_read(buffer, static_cast<int>(size > (1u << 30) ? (1u << 30) : size));
    if (got < 0) throw coolcalc::IoError(coolcalc::MessageId::kFileNotRead);
    return static_cast<std::size_t>(got);
  }
};

class PageOutput : public coolcalc::Output {
 public:
  explicit PageOutput(bool error) : error_(error) {}
  void Write(const char* data, std::size_t size) override {
    (error_ ? batch_error : batch_write)(data, static_cast<int>(size));
  }

 private:
  bool error_;
};

// The file, the results, the errors and the session that reads and writes them.
struct BatchRun {
  BatchRun(const cooling::CircuitConstants& circuit, bool decimal_comma,
           std::optional<coolcalc::ListPart> part)
      : session(circuit, decimal_comma, in, out, err, part) {}
  PageInput in;
  PageOutput out{false};
  PageOutput err{true};
  coolcalc::ListSession session;
};

// One batch at a time in a worker, and the lines the last one read and its summary.
std::unique_ptr<BatchRun> current;
std::size_t last_lines = 0;
std::string last_summary = "{}";

std::string Summary(const coolcalc::ListSession& session) {
  const coolcalc::ListCounts& counts = session.Counts();
  web::JsonText json;
  json.Open('{');
  for (const auto& [key, value] : {std::pair{"objects", counts.objects},
                                   std::pair{"rows", counts.rows},
                                   std::pair{"faulted", counts.faulted},
                                   std::pair{"firstFaultLine", counts.first_fault_line}}) {
    json.Key(key);
    json.Raw(std::to_string(value));
  }
  json.Key("message");
  json.String(session.StopMessage(coolcalc::Language::kRussian));
  json.Close('}');
  return json.Take();
}

}  // namespace

// Starts the list session of coolcalc --circuit water|second [--decimal-comma]
// over the file or, with first_line > 0, over a part of it: the list's header record, then its rows
// from the start of that line (coolcalc::ListPart).
// (first_line is a double: a list may have more lines than an int holds.)
CORE_EXPORT void core_batch_start(int form, int decimal_comma, double first_line) {
  std::optional<coolcalc::ListPart> part;
  if (first_line >= 1) part = coolcalc::ListPart{static_cast<std::size_t>(first_line)};
  current = std::make_unique<BatchRun>(form == 1 ? cooling::kSecondCircuit : cooling::kWaterCircuit,
                                       decimal_comma != 0, part);
  last_lines = 0;
  last_summary = "{}";
}

// Works up to rows more rows of the list: -1 while rows remain, then coolcalc's
// exit status (0 done, 1 the file could not be read, 2 bad CSV).
CORE_EXPORT int core_batch_step(int rows) {
  if (!current) return 2;
  if (current->session.Step(static_cast<std::size_t>(rows > 0 ? rows : 1))) return -1;
  const int status = current->session.status();
  last_lines = current->session.LinesRead();
  last_summary = Summary(current->session);
  current.reset();
  return status;
}

// The line feeds the last batch read (not counting the header's, in a part): the
// next part starts on the list's line first_line + this.
CORE_EXPORT double core_batch_lines() { return static_cast<double>(last_lines); }

// The size of the header record at the start of the file's first size bytes, or 0
// (coolcalc::HeaderSize).
CORE_EXPORT int core_batch_header_size(const char* text, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(
      coolcalc::HeaderSize(std::string_view(text, static_cast<std::size_t>(size))));
}

// The last batch's summary as JSON: {"objects", "rows", "faulted", "firstFaultLine"
// (coolcalc::ListCounts), "message": how it stopped, in Russian, "" when it ended well}.
CORE_EXPORT const char* core_batch_summary() { return last_summary.c_str(); }
