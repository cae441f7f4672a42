// The page's core: the calculators' state and every text the page shows, over
// the same numeric/, cooling/ and batch/ code as the desktop programs. The
// page's JavaScript only moves these texts into its controls; it computes and
// formats nothing itself.
//
// Every text comes in as a pointer and a size in bytes (UTF-8, in memory the
// page allocated for it, of any length), and every function answers with JSON
// (UTF-8) in a buffer that stays valid until the next call; core_answer_size()
// is its size. Forms: 0 the water circuit (BrinForm), 1 the second (QuelForm).
// Texts are written here as the calls' strings:
//
//   core_activate(0, "1")  -> {"edits":["1000","10"],"shown":["50 % Группа № 1","500",...],
//                              "fault":null,"group":1,"version":1}
//   core_calculate(0, "1000", "0", "1")
//                     -> {"shown":["50 % Группа № 1","500"],
//                         "fault":"Floating point division by zero.","group":1,"version":2}
//   core_spin("6", 1) -> {"text":"6","group":6}      (a step at a bound changes nothing)
//
// An outcome's fault of 64 KiB or more (the reader's message quoting a pasted
// number) comes as {"long":bytes,"units":n}, its text taken with core_long_text()
// and given back with core_long_text_free().
// An outcome's "version" counts the changes of what core_all_groups answers.
// core_input and core_restore_inputs let the page carry a form's inputs over
// into a new instance of the core when a failure (a trap) left this one unusable.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "batch/row_calculation.h"
#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "cooling/cooling_model.h"
#include "cooling/group_table.h"
#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "web/core/json_text.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define CORE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define CORE_EXPORT extern "C"
#endif

namespace {

constexpr int kForms = 2;

struct Form {
  const char* program;  // the desktop program it stands for; its error box title comes from it
  cooling::CircuitConstants constants;
  cooling::CoolingModel model{};
  // Counts the changes of what "Все группы" shows: the model's inputs (every
  // value a recalculation reads and does not write itself) and the separator.
  int inputs_version = 0;
  void InputsChanged() { inputs_version = (inputs_version + 1) % 1000000000; }
};

Form g_forms[kForms] = {
    {"brinapp", cooling::kWaterCircuit},
    {"tarlapp", cooling::kSecondCircuit},
};

std::string g_answer;

// A text of kLongText bytes or more in an answer (the reader's message quoting
// a pasted number of a million digits) is not written into the JSON, whose
// escaping went over it byte by byte: the member is {"long":bytes,"units":n},
// n its length in UTF-16 code units (as the page counts characters), and the
// page takes the text itself with core_long_text() (without a copy: fresh
// memory costs more than the text's reading) and gives it back with
// core_long_text_free().
constexpr std::size_t kLongText = 65536;
std::string g_long_text;       // the last answer's, until the page takes it or the next call
std::string g_next_long_text;  // the answer being written's
std::vector<std::string> g_taken_long_texts;

const char* Answer(std::string text) {
  g_answer = std::move(text);
  g_long_text.swap(g_next_long_text);
  std::string().swap(g_next_long_text);  // a long text the page did not take let go
  return g_answer.c_str();
}

// The length of UTF-8 text in UTF-16 code units: a unit for every byte that
// starts a character, two for a character of four bytes. ASCII 32 bytes at a
// time (a million digits took a third of a millisecond byte by byte).
std::size_t Utf16Units(std::string_view text) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  auto byte_units = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<std::size_t>((byte & 0xc0) != 0x80 ? 1 : 0) + (byte >= 0xf0 ? 1 : 0);
  };
  std::size_t units = 0, at = 0;
  for (; at + 32 <= text.size(); at += 32) {
    std::uint64_t words[4];
    std::memcpy(words, text.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHigh) == 0) {
      units += 32;
      continue;
    }
    for (std::size_t i = at; i < at + 32; ++i) units += byte_units(text[i]);
  }
  for (; at < text.size(); ++at) units += byte_units(text[at]);
  return units;
}

// A string member's value: as JSON, or, kLongText bytes and more, set aside
// for core_long_text.
void PutText(web::JsonText& json, std::string text) {
  if (text.size() < kLongText) {
    json.String(text);
    return;
  }
  json.Open('{');
  json.Key("long");
  json.Integer(static_cast<long long>(text.size()));
  json.Key("units");
  json.Integer(static_cast<long long>(Utf16Units(text)));
  json.Close('}');
  g_next_long_text = std::move(text);
}

Form& FormOf(int form) { return g_forms[std::clamp(form, 0, kForms - 1)]; }

// A text the page passed: size bytes at text (none when text is null).
std::string_view TextOf(const char* text, std::size_t size) {
  return text ? std::string_view(text, size) : std::string_view();
}

// The page tests' way to make the next core_calculate fail as nothing typed
// can (core_test_fault); 0 when not armed.
enum TestFault { kNoTestFault = 0, kTestTrap = 1, kTestAbort = 2, kTestOutOfMemory = 3 };
int g_test_fault = kNoTestFault;

void FailAsArmed() {
  const int fault = g_test_fault;
  g_test_fault = kNoTestFault;
  if (fault == kTestTrap) __builtin_trap();
  if (fault == kTestAbort) std::abort();
  if (fault == kTestOutOfMemory) throw std::bad_alloc();
}

// The spin control's rules: its text read as a decimal integer (an optional sign
// and digits; anything else reads as the least value), steps and the rewrite on
// leaving clamp to 1..6.
constexpr int kMinGroup = 1;
constexpr int kMaxGroup = cooling::GroupCount;

long long SpinValue(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return kMinGroup;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return kMinGroup;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 1LL + std::numeric_limits<int>::max()) return kMinGroup;  // not an integer
  }
  const long long number = negative ? -magnitude : magnitude;
  if (number > std::numeric_limits<int>::max()) return kMinGroup;
  return number;
}

int ClampGroup(long long value) {
  return static_cast<int>(std::clamp<long long>(value, kMinGroup, kMaxGroup));
}

int GroupOf(std::string_view spin_text) { return ClampGroup(SpinValue(spin_text)); }

// What the fault box shows: the fault's text with the period the desktop's box
// appends. The reader's message (quoting a pasted number of a million digits)
// is taken whole, not copied: the period is the one FaultText gives its last
// character.
std::string FaultOfCurrentException() {
  try {
    throw;
  } catch (numeric::ConversionError& fault) {
    std::string text = fault.TakeMessage();
    const std::size_t last = text.empty() ? 0 : text.size() - 1;
    text.replace(last, std::string::npos, coolcalc::FaultText(std::string_view(text).substr(last)));
    return text;
  } catch (const std::bad_alloc&) {
    return coolcalc::FaultText("Out of memory");
  } catch (const std::exception& fault) {
    return coolcalc::FaultText(fault.what());
  } catch (...) {
    return coolcalc::FaultText("Unknown exception");
  }
}

// Keeps the published texts in the order they were published.
class ShownTexts : public cooling::ResultSink {
 public:
  void ShowGroupLabel(std::string_view text) override { texts.emplace_back(text); }
  void ShowActualPower(std::string_view text) override { texts.emplace_back(text); }
  void ShowResult(int, std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// {"shown":[...],"fault":...,"group":n,"version":v} with extra members put in
// front; v is the version of what "Все группы" shows (core_all_groups).
std::string Outcome(const std::string& extra, const ShownTexts& shown, std::string fault, int group,
                    int version) {
  web::JsonText json;
  json.Open('{');
  json.Raw(extra);
  json.Key("shown");
  json.Strings(shown.texts);
  json.Key("fault");
  if (fault.empty()) {
    json.Raw("null");
  } else {
    PutText(json, std::move(fault));
  }
  json.Key("group");
  json.Integer(group);
  json.Key("version");
  json.Integer(version);
  json.Close('}');
  return json.Take();
}

std::string Recalculated(Form& form, int group, const std::string& extra) {
  ShownTexts shown;
  std::string fault;
  try {
    form.model.Recalculate(group, shown);
  } catch (...) {
    fault = FaultOfCurrentException();
  }
  return Outcome(extra, shown, std::move(fault), group, form.inputs_version);
}

// The share of the span between the lowest (or 0) and the highest (or 0) value
// that each bar takes, and where the base line lies, for the chart of one series.
struct Bars {
  std::vector<double> shares;  // signed; NaN for a value never published
  double base = 1;             // from the top of the plot, 0..1
};

Bars BarsOf(const std::vector<double>& values) {
  double highest = 0, lowest = 0;
  for (double v : values) {
    if (std::isfinite(v)) {
      highest = std::max(highest, v);
      lowest = std::min(lowest, v);
    }
  }
  const double span = highest - lowest;
  Bars bars;
  bars.base = span > 0 ? highest / span : 1;
  for (double v : values) {
    bars.shares.push_back(!std::isfinite(v) ? std::numeric_limits<double>::quiet_NaN()
                          : span > 0        ? v / span
                                            : 0);
  }
  return bars;
}

void PutBars(web::JsonText& json, const char* key, const Bars& bars) {
  json.Key(key);
  json.Open('{');
  json.Key("base");
  json.Number(bars.base);
  json.Key("shares");
  json.Open('[');
  for (double share : bars.shares) {
    if (std::isnan(share)) {
      json.Raw("null");
    } else {
      json.Number(share);
    }
  }
  json.Close(']');
  json.Close('}');
}

}  // namespace

// The decimal separator of the page's language; answers the one in force.
CORE_EXPORT const char* core_set_separator(const char* separator, std::size_t size) {
  numeric::SetDecimalSeparator(separator ? TextOf(separator, size) : ".");
  for (Form& form : g_forms) form.InputsChanged();
  web::JsonText json;
  json.String(numeric::DecimalSeparator());
  return Answer(json.Take());
}

// The error box's title: the program's name with every letter after the first
// in lower case, as the desktop titles it ("Brinapp").
CORE_EXPORT const char* core_title(int form) {
  std::string name = FormOf(form).program;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  web::JsonText json;
  json.String(name);
  return Answer(json.Take());
}

// The window's first activation: the defaults into the model and the edits,
// then the calculation for the group the spin shows.
CORE_EXPORT const char* core_activate(int form_index, const char* spin_text,
                                      std::size_t spin_size) {
  Form& form = FormOf(form_index);
  const int group = GroupOf(TextOf(spin_text, spin_size));
  form.InputsChanged();
  std::string edits;
  try {
    form.model.ResetToDefaults(form.constants);
    web::JsonText json;
    json.Key("edits");
    json.Strings({numeric::FormatNumber(form.model.PowerActual),
                  numeric::FormatNumber(form.model.TempDrop)});
    edits = json.Take();
  } catch (...) {
    return Answer(Outcome("", ShownTexts{}, FaultOfCurrentException(), group, form.inputs_version));
  }
  return Answer(Recalculated(form, group, edits));
}

// "Расчет": both edits through the reader (the power first), then the
// calculation. A fault in the first read changes nothing; in the second the
// power is kept and nothing is calculated.
CORE_EXPORT const char* core_calculate(int form_index, const char* power, std::size_t power_size,
                                       const char* drop, std::size_t drop_size,
                                       const char* spin_text, std::size_t spin_size) {
  Form& form = FormOf(form_index);
  const int group = GroupOf(TextOf(spin_text, spin_size));
  form.InputsChanged();  // even when a read fails: the power may be in already
  try {
    form.model.PowerNominal = numeric::ReadNumber(TextOf(power, power_size));
    if (g_test_fault != kNoTestFault) FailAsArmed();
    form.model.TempDrop = numeric::ReadNumber(TextOf(drop, drop_size));
  } catch (...) {
    return Answer(Outcome("", ShownTexts{}, FaultOfCurrentException(), group, form.inputs_version));
  }
  return Answer(Recalculated(form, group, ""));
}

// A change of the spin's text: the calculation for the group it now shows.
CORE_EXPORT const char* core_recalculate(int form_index, const char* spin_text,
                                         std::size_t spin_size) {
  return Answer(Recalculated(FormOf(form_index), GroupOf(TextOf(spin_text, spin_size)), ""));
}

// The spin control: action 0 reads the text, +1 and -1 step, 2 is leaving the
// control. Answers the text it shows then and the group it stands for.
CORE_EXPORT const char* core_spin(const char* text_in, std::size_t size, int action) {
  const std::string text(TextOf(text_in, size));
  const long long value = SpinValue(text);
  std::string shown = text;
  if (action == 1 || action == -1) {
    const std::string stepped = std::to_string(ClampGroup(value + action));
    if (stepped != text) shown = stepped;
  } else if (action == 2 && ClampGroup(value) != value) {
    shown = std::to_string(ClampGroup(value));
  }
  web::JsonText json;
  json.Open('{');
  json.Key("text");
  json.String(shown);
  json.Key("group");
  json.Integer(GroupOf(shown));
  json.Close('}');
  return Answer(json.Take());
}

// "Все группы": each group calculated in a copy of the model as it stands, so
// the window's own state is never touched. Each group has its caption, the
// texts published (actual power and rows 1..5) and the fault that stopped it;
// the chart's bars are those of the flow and of kn as shown. A recalculation
// writes every value before it reads it, so the groups depend only on the
// model's inputs and the separator: with known_version the version of the
// answer the page holds, only {"version":n} comes back while it still holds.
CORE_EXPORT const char* core_all_groups(int form_index, int known_version) {
  const Form& form = FormOf(form_index);
  web::JsonText json;
  json.Open('{');
  json.Key("version");
  json.Integer(form.inputs_version);
  if (known_version == form.inputs_version) {
    json.Close('}');
    return Answer(json.Take());
  }
  std::vector<double> flows, kns;
  json.Key("groups");
  json.Open('[');
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    cooling::CoolingModel copy = form.model;
    ShownTexts shown;
    std::string fault;
    try {
      copy.Recalculate(group, shown);
    } catch (...) {
      fault = FaultOfCurrentException();
    }
    std::vector<std::string> cells;
    std::string caption = cooling::GroupCaption(group);
    if (!shown.texts.empty()) {
      caption = shown.texts.front();
      cells.assign(shown.texts.begin() + 1, shown.texts.end());
    }
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    flows.push_back(cells.size() > 1 ? copy.EngineFlow : kNone);
    kns.push_back(cells.size() > 4 ? copy.CoefKn * 1000.0 : kNone);
    json.Open('{');
    json.Key("caption");
    json.String(caption);
    json.Key("mark");
    json.String("№ " + std::to_string(group));
    json.Key("cells");
    json.Strings(cells);
    json.Key("fault");
    if (fault.empty()) {
      json.Raw("null");
    } else {
      json.String(fault);
    }
    json.Close('}');
  }
  json.Close(']');
  PutBars(json, "flow", BarsOf(flows));
  PutBars(json, "kn", BarsOf(kns));
  json.Close('}');
  return Answer(json.Take());
}

// The size in bytes of the last answer.
CORE_EXPORT std::size_t core_answer_size() { return g_answer.size(); }

// The text the last answer set aside ({"long":bytes,...}), its bytes at this
// address, now the page's: they stay until it gives them back (or, not taken,
// until the next call).
CORE_EXPORT const char* core_long_text() {
  if (g_long_text.empty()) return nullptr;
  g_taken_long_texts.push_back(std::move(g_long_text));
  g_long_text = std::string();
  return g_taken_long_texts.back().data();
}

// A text core_long_text gave, given back.
CORE_EXPORT void core_long_text_free(const char* text) {
  for (std::string& taken : g_taken_long_texts) {
    if (taken.data() != text) continue;
    std::swap(taken, g_taken_long_texts.back());
    g_taken_long_texts.pop_back();
    return;
  }
}

// A failure the page met outside the core's own handling (a trap, a failed
// allocation of a text), as the error box shows it: "memory access out of
// bounds" -> "Memory access out of bounds.".
CORE_EXPORT const char* core_fault_text(const char* what, std::size_t size) {
  std::string text(TextOf(what, size));
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  web::JsonText json;
  json.String(coolcalc::FaultText(text));
  return Answer(json.Take());
}

// The inputs a form's model holds (0 the power, 1 the drop), and the same put
// back into a model after core_activate: a new instance of the core then
// calculates as the old one did.
CORE_EXPORT double core_input(int form_index, int which) {
  const cooling::CoolingModel& model = FormOf(form_index).model;
  return which == 0 ? model.PowerNominal : model.TempDrop;
}

CORE_EXPORT void core_restore_inputs(int form_index, double power, double drop) {
  Form& form = FormOf(form_index);
  form.model.PowerNominal = power;
  form.model.TempDrop = drop;
  form.InputsChanged();
}

// For the page's tests only (core.js offers it with ?core-test-faults in the
// page's address): the next core_calculate, after reading the power, fails as
// kind says: 1 a trap, 2 an abort, 3 out of memory.
CORE_EXPORT void core_test_fault(int kind) { g_test_fault = kind; }
