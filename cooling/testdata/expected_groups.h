// What the model publishes for each load group with the default inputs
// (PowerNominal 1000, TempDrop 10) and "." as the decimal separator: the
// group's caption, the actual power and the five result rows, as texts.
//
//   const cooling::testdata::ExpectedGroup& g = cooling::testdata::kWaterGroups[4];
//   g.caption == "100 % Группа № 5", g.actual_power == "1000", g.rows[3] == "4.88629737609329"
//
// One table for every test and benchmark that needs it; the model's own test
// checks it against a fresh CoolingModel, so the copies can never drift apart.
#pragma once

#include "cooling/group_table.h"

namespace cooling::testdata {

struct ExpectedGroup {
  const char* caption;       // "50 % Группа № 1"
  const char* actual_power;  // "500"
  const char* rows[5];       // flow, engine time ×1000, kl, kn ×1000, kx
};

// The water circuit (cooling::kWaterCircuit).
inline constexpr ExpectedGroup kWaterGroups[GroupCount] = {
    {"50 % Группа № 1", "500",
     {"12.5", "335.2", "0.00583090379008746", "9.77259475218659", "1.7667638483965"}},
    {"80 % Группа № 2", "800",
     {"20", "209.5", "0.00583090379008746", "6.10787172011662", "1.7667638483965"}},
    {"70 % Группа № 3", "700",
     {"17.5", "239.428571428571", "0.00583090379008746", "6.98042482299042", "1.7667638483965"}},
    {"90 % Группа № 4", "900",
     {"22.5", "186.222222222222", "0.00583090379008746", "5.42921930677033", "1.7667638483965"}},
    {"100 % Группа № 5", "1000",
     {"25", "167.6", "0.00583090379008746", "4.88629737609329", "1.7667638483965"}},
    {"40 % Группа № 6", "400",
     {"10", "419", "0.00583090379008746", "12.2157434402332", "1.7667638483965"}},
};

// The second circuit (cooling::kSecondCircuit).
inline constexpr ExpectedGroup kSecondGroups[GroupCount] = {
    {"50 % Группа № 1", "500",
     {"2.5", "838", "0.00583090379008746", "24.4314868804665", "1.7667638483965"}},
    {"80 % Группа № 2", "800",
     {"4", "523.75", "0.00583090379008746", "15.2696793002915", "1.7667638483965"}},
    {"70 % Группа № 3", "700",
     {"3.5", "598.571428571429", "0.00583090379008746", "17.4510620574761", "1.7667638483965"}},
    {"90 % Группа № 4", "900",
     {"4.5", "465.555555555556", "0.00583090379008746", "13.5730482669258", "1.7667638483965"}},
    {"100 % Группа № 5", "1000",
     {"5", "419", "0.00583090379008746", "12.2157434402332", "1.7667638483965"}},
    {"40 % Группа № 6", "400",
     {"2", "1047.5", "0.00583090379008746", "30.5393586005831", "1.7667638483965"}},
};

}  // namespace cooling::testdata
