// The fixed control IDs of the calculator windows: a test, a screen reader or a
// user's script finds a control from outside the process by them
// (GetDlgItem(form, kLabeledEdit1) gives the power edit). The main window's
// class name is the window's class name, "TBrinForm" or "TQuelForm".
#pragma once

namespace win32 {

inline constexpr int kBitBtn1 = 1001;
inline constexpr int kButton1 = 1002;
inline constexpr int kLabeledEdit1 = 1003;
inline constexpr int kLabeledEdit2 = 1004;
inline constexpr int kStringGrid1 = 1005;
inline constexpr int kLabel3 = 1006;
inline constexpr int kSpinEdit3 = 1007;         // the spin's edit
inline constexpr int kSpinEdit3Buttons = 1008;  // its arrows
inline constexpr int kLabeledEdit3 = 1009;

}  // namespace win32
