// Control: one child window of a form, placed by its 96-dpi rectangle.
//
// A form lays its controls out at the monitor's density: Place(dpi, font) moves
// the control to its rectangle scaled by dpi / 96 (Scale below) and gives it the
// form's font of that density. The control keeps its 96-dpi rectangle, so every
// later change of density starts from the same figures.
//   Scale(735, 144) == 1103 (rounded to nearest), Scale(17, 96) == 17.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

// A rectangle in pixels at 96 dpi: left, top, width, height.
struct Rect96 {
  int left = 0, top = 0, width = 0, height = 0;
};

// value * dpi / 96, rounded to nearest.
int Scale(int value, UINT dpi);
Rect96 Scale(const Rect96& rect, UINT dpi);

// UTF-8 <-> UTF-16; ill-formed UTF-8 becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A new font of the same face, size and script in bold (FW_BOLD); the caller
// deletes it.
HFONT CreateBoldFont(HFONT font);

// The text of any window (WM_GETTEXT), and setting it (WM_SETTEXT).
std::wstring WindowText(HWND window);
void SetWindowTextOf(HWND window, std::wstring_view text);
// A label's text as a screen reader hears it: without the "&" that marks the
// mnemonic ("&&" is one "&"), unless the label shows its "&" (SS_NOPREFIX).
//   a label "&Мощность" is named "Мощность", "A && B" is "A & B".
std::wstring LabelName(HWND label);

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  HWND hwnd() const { return hwnd_; }
  int id() const { return id_; }
  const Rect96& bounds96() const { return bounds_; }
  void SetBounds96(const Rect96& bounds) { bounds_ = bounds; }

  // Moves the control to bounds96() at `dpi` and sets its font (WM_SETFONT).
  virtual void Place(UINT dpi, HFONT font);

  // A notification the control sent its form (WM_COMMAND's code: BN_CLICKED,
  // EN_CHANGE); the form passes each to the control it came from.
  virtual void OnCommand(int /*code*/) {}

  std::wstring Text() const { return WindowText(hwnd_); }
  void SetText(std::wstring_view text) { SetWindowTextOf(hwnd_, text); }

 protected:
  void Attach(HWND hwnd, int id, const Rect96& bounds) {
    hwnd_ = hwnd;
    id_ = id;
    bounds_ = bounds;
  }

 private:
  HWND hwnd_ = nullptr;
  int id_ = 0;
  Rect96 bounds_;
};

}  // namespace win32
