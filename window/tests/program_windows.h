// The two programs whose windows are the shared calculator form, as the window
// tests run them: each program's window class, its circuit and the texts its
// window shows for the defaults. A data-driven test runs once per program:
//
//   void startUp_data() { window_testing::AddProgramRows(); }
//   void startUp() {
//     const window_testing::ProgramWindow& program = window_testing::FetchProgram();
//     const auto form = program.make();   // TBrinForm or TQuelForm
//     ...  program.groups[0].caption == "50 % Группа № 1"
//   }
#pragma once

#include <QString>
#include <QtTest>
#include <iterator>
#include <memory>

#include "brin_form.h"
#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "cooling/testdata/expected_groups.h"
#include "tarl_form.h"
#include "window/calculator_form.h"

namespace window_testing {

struct ProgramWindow {
  const char* program;  // "brinapp" or "tarlapp"
  std::unique_ptr<window::CalculatorForm> (*make)();
  cooling::CircuitConstants constants;
  const cooling::testdata::ExpectedGroup* groups;  // the defaults, groups 1 to 6
};

template <typename Form>
std::unique_ptr<window::CalculatorForm> MakeWindow() {
  return std::make_unique<Form>();
}

inline const ProgramWindow kProgramWindows[] = {
    {"brinapp", MakeWindow<TBrinForm>, cooling::kWaterCircuit, cooling::testdata::kWaterGroups},
    {"tarlapp", MakeWindow<TQuelForm>, cooling::kSecondCircuit, cooling::testdata::kSecondGroups},
};
inline constexpr int kProgramCount = int(std::size(kProgramWindows));

// The program of that name; brinapp for any other.
inline const ProgramWindow& ProgramNamed(const QString& name) {
  for (const ProgramWindow& program : kProgramWindows) {
    if (name == QLatin1String(program.program)) return program;
  }
  return kProgramWindows[0];
}

// One data row per program, in a column "program" holding its index.
inline void AddProgramRows() {
  QTest::addColumn<int>("program");
  for (int i = 0; i < kProgramCount; ++i) QTest::newRow(kProgramWindows[i].program) << i;
}

// A data row of a test's own, once per program: the name says which.
inline QTestData& NewProgramRow(int program, const char* name) {
  return QTest::addRow("%s: %s", kProgramWindows[program].program, name) << program;
}

// The program of the current data row.
inline int FetchProgramIndex() {
  QFETCH(int, program);
  return program;
}
inline const ProgramWindow& FetchProgram() { return kProgramWindows[FetchProgramIndex()]; }

}  // namespace window_testing
