// The layout of the calculator windows: every control's rectangle at 96 dpi
// (relative to the client area), its caption and the size of its label, in tab
// order, and the events bound to handlers by name. The forms take every figure
// and text from here; the platform scales them to the monitor's density.
//   kCalculatorLayout.grid == {232, 56, 320, 233}
#pragma once

#include "win32/platform/control.h"
#include "win32/platform/event_binding.h"

namespace win32 {

struct EditLayout {
  Rect96 bounds;
  const wchar_t* label;
  SIZE label_size;
};

struct CalculatorLayout {
  Rect96 outer;  // the window's position and outer size
  Rect96 close_button, calculate_button;
  EditLayout power, drop;
  Rect96 grid;
  Rect96 group_label;
  Rect96 spin;
  EditLayout actual_power;
  const wchar_t* calculate_caption;
  const wchar_t* group_label_caption;
};

inline constexpr CalculatorLayout kCalculatorLayout{
    {92, 108, 735, 375},
    {16, 144, 75, 25},
    {16, 192, 75, 25},
    {{16, 48, 121, 21}, L"Мощность объекта  КВТ номинал", {172, 13}},
    {{16, 96, 121, 21}, L"Перепад температуры на дизеле С", {178, 13}},
    {232, 56, 320, 233},
    {176, 8, 32, 13},
    {280, 8, 17, 22},
    {{368, 24, 121, 21}, L"Мощность объекта  КВТфакт", {150, 13}},
    L"Расчет",
    L"Label3",
};

inline constexpr EventBinding kCalculatorEvents[] = {
    {"", "OnActivate", "FormActivate"},
    {"Button1", "OnClick", "Button1Click"},
    {"SpinEdit3", "OnChange", "SpinEdit3Change"},
};

// The row captions of StringGrid1, rows 1 to 5.
inline constexpr const wchar_t* kRowCaptions[5] = {
    L"Поток воды через двигатель", L"Время двигателя", L"Коэффициент kl=",
    L"Коэффициент kn=", L"Коэффициент kx=",
};

// The bare calculator's window.
struct BareLayout {
  Rect96 outer;
  Rect96 close_button, calculate_button;
  EditLayout power, drop;
  const wchar_t* caption;
  const wchar_t* calculate_caption;
};

inline constexpr BareLayout kBareLayout{
    {211, 129, 472, 375},
    {376, 32, 75, 25},
    {328, 128, 75, 25},
    {{16, 48, 121, 21}, L"Мощность объекта  КВТ", {125, 13}},
    {{16, 96, 121, 21}, L"Перепад температуры на дизеле С", {178, 13}},
    L"Расчет системы охлаждения",
    L"Расчет",
};

inline constexpr EventBinding kBareEvents[] = {
    {"", "OnActivate", "FormActivate"},
    {"Button1", "OnClick", "Button1Click"},
};

}  // namespace win32
