// One object through the cooling model, as texts ready to be written.
//
//   ObjectInputs inputs = ReadInputs("1000", "0");      // the window's reader
//   GroupRow row;
//   CalculateGroup(cooling::kWaterCircuit, inputs, 1, row);
//   // row.published == 2: "50 % Группа № 1", "500";
//   // row.fault == "Floating point division by zero."
//
// A calculation fault ends the row where the model stopped: what was published
// before it stays, the rest is missing and fault holds the text the window's
// error box would show. A reader failure leaves every text missing and puts the
// reader's message into fault.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cooling/cooling_model.h"
#include "cooling/group_table.h"

namespace coolcalc {

// A fault's what() as shown to the user: "." is appended when the last character
// sorts after "." (every letter and digit does, any non-ASCII character too).
//   FaultText("Floating point overflow") == "Floating point overflow."
std::string FaultText(std::string_view what);

// "1".."6" give the group, "all" gives kAllGroups, anything else kNoGroup.
inline constexpr int kAllGroups = 0;
inline constexpr int kNoGroup = -1;
int ParseGroup(std::string_view text);
// The groups such a group stands for, from first to last: 1 to 6 for kAllGroups.
inline int FirstGroup(int group) { return group == kAllGroups ? 1 : group; }
inline int LastGroup(int group) { return group == kAllGroups ? cooling::GroupCount : group; }

// The power and the drop read as the window reads them: power first, then drop.
struct ObjectInputs {
  double power = 0;
  double drop = 0;
  std::string fault;  // the reader's failure, as FaultText; empty when both were read
};
ObjectInputs ReadInputs(std::string_view power, std::string_view drop);

// The caption, the actual power and the five results in the order the model
// publishes them; texts[published..] were not published.
struct GroupRow {
  static constexpr int kTexts = 7;
  std::array<std::string, kTexts> texts;
  int published = 0;
  std::string fault;  // empty unless the calculation or the reader faulted
};

// Calculates group (1 to 6) for inputs into row, with the decimal separator
// currently set in numeric/.
void CalculateGroup(const cooling::CircuitConstants& circuit, const ObjectInputs& inputs,
                    int group, GroupRow& row);
// The same from a model's inputs and constants as they stand (a window's); the
// model itself is not changed.
void CalculateGroup(const cooling::CoolingModel& model, int group, GroupRow& row);

}  // namespace coolcalc
