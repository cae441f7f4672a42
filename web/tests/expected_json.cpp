// Writes the shared expected tables (cooling/testdata/expected_groups.h) as JSON
// for the page's browser tests, so that they compare with the very texts the
// core's own tests use:
//   web_expected_json out.json
//   {"water":[{"caption":"50 % Группа № 1","actual_power":"500","rows":[...]},...],"second":[...]}
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>

#include "cooling/testdata/expected_groups.h"
#include "web/core/json_text.h"

namespace {

void PutTable(web::JsonText& json, const char* name,
              std::span<const cooling::testdata::ExpectedGroup> groups) {
  json.Key(name);
  json.Open('[');
  for (const auto& group : groups) {
    json.Open('{');
    json.Key("caption");
    json.String(group.caption);
    json.Key("actual_power");
    json.String(group.actual_power);
    json.Key("rows");
    json.Open('[');
    for (const char* row : group.rows) json.String(row);
    json.Close(']');
    json.Close('}');
  }
  json.Close(']');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: web_expected_json OUT.json\n";
    return 2;
  }
  web::JsonText json;
  json.Open('{');
  PutTable(json, "water", cooling::testdata::kWaterGroups);
  PutTable(json, "second", cooling::testdata::kSecondGroups);
  json.Close('}');
  std::ofstream out(argv[1], std::ios::binary);
  out << json.Take() << '\n';
  return out.good() ? 0 : 1;
}
