// SpinEdit: an integer edit with up and down arrows.
//
// Two windows: the edit (an EDIT, hwnd(), the control's id: the outer
// rectangle, with its sunken border) and, inside it at its right, the arrows
// (buttons(), id buttons_id, kButtonWidth px wide at 96 dpi, the edit's client
// height; upper half up, lower half down). The text stays left of the arrows.
//
// * Value(): the text read as a decimal integer (optional sign, digits); any
//   other text ("", "-", "+", "1,5") reads as the minimum. Typed numbers are not
//   clamped: "7" reads as 7 with bounds 1..6.
// * The arrows (mouse) and the Up and Down keys in the edit step by 1 and clamp
//   to the bounds, without wrapping. The text is rewritten only when it changes,
//   so a step at a bound does nothing. Keys and clicks work whether their
//   messages are sent or posted to the edit or the arrows.
// * Typed characters (WM_CHAR) are limited to digits, "+", "-", the decimal
//   separator in force (CurrentDecimalSeparator) and editing keys (Backspace,
//   Ctrl+A/C/V/X/Z); anything else, Enter included, is refused with a beep
//   (`beep`, MessageBeep(MB_OK) unless replaced). The edit asks the dialog
//   navigation for the arrow keys, the characters and Enter (WM_GETDLGCODE),
//   so Enter beeps rather than pressing a default button.
// * When the focus leaves the edit with a value outside the bounds, the text is
//   rewritten to the nearest bound.
// * on_change runs on every change of the text (EN_CHANGE, watched on the
//   parent window through a subclass): steps, typing, pasting, WM_SETTEXT, the
//   rewrite on leaving. It runs inside Guard (the parent owns the error box).
// * Pressing an arrow puts the focus in the edit.
// * Holding an arrow with the mouse repeats the step kFirstRepeatMs after the
//   press, then every kRepeatMs; releasing it or losing the capture stops it. A
//   step whose on_change ended in a reported fault (FaultCount grew) stops the
//   repetition, so the error box is shown once; no timer runs while it is up.
// Example: bounds 1..6, text "6": Up does nothing and on_change does not run;
// Down gives "5" and runs it once.
#pragma once

#include <functional>

#include "win32/platform/control.h"

namespace win32 {

class SpinEdit : public Control {
 public:
  static constexpr int kButtonWidth = 15;
  static constexpr UINT kFirstRepeatMs = 400;
  static constexpr UINT kRepeatMs = 100;

  SpinEdit() = default;
  ~SpinEdit() override;

  void Create(HWND parent, int id, int buttons_id, const Rect96& bounds, int min_value,
              int max_value, int value);

  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Value() const;
  // Writes the value clamped to the bounds, as text (only when the text differs).
  void SetValue(int value);
  // Steps by delta (+1 or -1) as an arrow does.
  void Step(int delta);

  HWND buttons() const { return buttons_; }
  bool IsRepeating() const { return repeat_delta_ != 0; }

  void Place(UINT dpi, HFONT font) override;

  std::function<void()> on_change;
  // Sounds a refused character.
  std::function<void()> beep = [] { MessageBeep(MB_OK); };

 private:
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ButtonsProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnEdit(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnButtons(HWND, UINT, WPARAM, LPARAM);
  bool IsAllowedCharacter(wchar_t character) const;
  void LayOutArrows(UINT dpi);
  void Press(int delta);
  // One step of the held arrow; the repetition goes on (the timer re-armed with
  // `next_ms`) only when it did not fault and the arrow is still held.
  void RepeatStep(UINT next_ms);
  void StopRepeating();
  void PaintArrows(HDC dc);
  void Detach();

  HWND parent_ = nullptr;  // gets the edit's EN_CHANGE (subclassed for it)
  HWND buttons_ = nullptr;
  int min_ = 0, max_ = 100;
  int repeat_delta_ = 0;  // the arrow held (+1/-1), 0 when none
  int pressed_ = 0;       // the arrow drawn pressed
  bool timer_armed_ = false;
};

}  // namespace win32
