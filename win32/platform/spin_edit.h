// SpinEdit: an integer edit with up and down arrows.
//
// Two windows: the edit (text_edit.h; hwnd(), the control's id: the outer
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
// * To a screen reader and any MSAA client (WM_GETOBJECT, OBJID_CLIENT on the
//   edit, and on the arrows, which are drawing only): a spin button, role
//   ROLE_SYSTEM_SPINBUTTON, without children. Its name is the text of the label
//   SetLabel gave (read at each call, so it follows the label; its "&" marks
//   dropped unless the label shows them; no name without a label), its value
//   the edit's text, its description the bounds ("1 – 6"); focusable, focused
//   while the edit has the focus; accSelect(SELFLAG_TAKEFOCUS) focuses it, and
//   put_accValue sets an integer value (clamped to the bounds) as a step does.
//   A change of the text is announced as EVENT_OBJECT_VALUECHANGE, one of the
//   label's text as EVENT_OBJECT_NAMECHANGE. The spin keeps one reference to
//   the object; once the spin is gone every call answers RPC_E_DISCONNECTED.
// Example: bounds 1..6, text "6": Up does nothing and on_change does not run;
// Down gives "5" and runs it once. With SetLabel(label) and the label showing
// "50 % Группа № 1", an MSAA client reads name "50 % Группа № 1", value "5",
// description "1 – 6".
#pragma once

#include <functional>

#include "win32/platform/control.h"

namespace win32 {

class SpinAccessible;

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

  // Names the spin for a screen reader by the label window's text (null: no
  // name). The label may go first: the spin then has no name.
  void SetLabel(HWND label);
  HWND label() const { return label_; }
  // The name an MSAA client reads: the label's text, "" without a label.
  std::wstring AccessibleName() const;
  bool IsRepeating() const { return repeat_delta_ != 0; }

  void Place(UINT dpi, HFONT font) override;

  std::function<void()> on_change;
  // Sounds a refused character.
  std::function<void()> beep = [] { MessageBeep(MB_OK); };

 private:
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ButtonsProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK LabelProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT OnGetObject(HWND, WPARAM, LPARAM);
  void DropAccessible();
  void ReleaseLabel();
  LRESULT OnEdit(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnButtons(HWND, UINT, WPARAM, LPARAM);
  bool IsAllowedCharacter(wchar_t character) const;
  void LayOutArrows(UINT dpi);
  void Press(int delta);
  // One step of the held arrow; the repetition goes on (the timer re-armed with
  // `next_ms`) only when it did not fault and the arrow is still held.
  void RepeatStep(UINT next_ms);
  void StopRepeating();
  void KillRepeatTimer();
  void PaintArrows(HDC dc);
  void DropArrowLooks();
  void Detach();

  HWND parent_ = nullptr;  // gets the edit's EN_CHANGE (subclassed for it)
  HWND buttons_ = nullptr;
  HWND label_ = nullptr;                  // names it (watched for WM_SETTEXT)
  SpinAccessible* accessible_ = nullptr;  // made on the first WM_GETOBJECT, one reference held
  int min_ = 0, max_ = 100;
  int repeat_delta_ = 0;  // the arrow held (+1/-1), 0 when none
  int pressed_ = 0;       // the arrow drawn pressed
  bool timer_armed_ = false;
  bool timer_set_ = false;  // the repeat timer exists
  bool captured_ = false;   // the arrows hold the mouse
  bool focused_ = false;    // the edit has the keyboard
  HBITMAP arrow_looks_[3] = {};
  HDC looks_dc_ = nullptr;  // where the looks are selected to be copied  // the arrows drawn: none
                            // pressed, up, down
  SIZE arrows_size_{0, 0};  // the size they were drawn at
};

}  // namespace win32
