// The CSV batch: coolcalc's own Main over the page's file, in the page's worker.
// The input is pulled from the chosen file a block at a time and the output is
// handed back a block at a time, so the memory stays the same whatever the
// file's size; the bytes written are the very bytes coolcalc writes.
//
// The worker defines on its Module object:
//   batchRead(pointer, size) -> bytes copied into the memory at pointer, 0 at the end
//   batchWrite(pointer, size) the next bytes of the results
//   batchError(pointer, size) the next bytes of coolcalc's error output
#include <cstddef>
#include <span>

#include "apps/coolcalc/coolcalc.h"
#include "apps/coolcalc/io.h"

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
    if (got < 0) throw coolcalc::IoError("the file could not be read");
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

}  // namespace

// Runs coolcalc --circuit water|second [--decimal-comma] over the file; answers
// coolcalc's exit status (0 done, 1 the file could not be read, 2 bad CSV).
CORE_EXPORT int core_batch(int form, int decimal_comma) {
  const char* args[2] = {form == 1 ? "--circuit=second" : "--circuit=water", "--decimal-comma"};
  PageInput in;
  PageOutput out(false), err(true);
  const std::span<const char* const> given(args, decimal_comma ? 2 : 1);
  return coolcalc::Main(given, in, out, err);
}
