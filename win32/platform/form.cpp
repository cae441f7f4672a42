/*
 * Runs a top-level window from creation to destruction: creating it lets OwnedWindowProc set
 * hwnd_, then SetDensity makes the font and lays out the controls. Later messages come to Handle,
 * which offers them to OnMessage first, deals with commands, focus, activation and density, and
 * leaves the rest to DefWindowProcW. The forms share active_form, which decides whether an
 * activation runs on_activate, while each keeps in focus_ the control to return to.
 */
#include "win32/platform/form.h"

#include "win32/platform/application.h"
#include "win32/platform/fault.h"
#include "win32/platform/owned_window.h"

#include <stdexcept>

namespace win32 {
namespace {

Form* active_form = nullptr;

}  // namespace

// The negative height asks for a character height without internal leading: at 144 dpi, 11 scales
// to 16.5, is rounded to 17 and passed as -17.
HFONT CreateFormFont(UINT dpi) {
  // Every text of the windows is Russian: the Cyrillic face of the font is asked
  // for whatever the user's locale, so that no caption shows as bars.
  return CreateFontW(-Scale(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

Form::Form(const FormSettings& settings) : settings_(settings) {
  RegisterOwnedWindowClass(settings_.class_name.c_str(), &OwnedWindowProc<Form>);
  const Rect96& outer = settings_.outer;
  CreateWindowExW(WS_EX_CONTROLPARENT, settings_.class_name.c_str(), settings_.caption.c_str(),
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.width,
                  outer.height, nullptr, nullptr, Application::Instance(), this);
  if (!hwnd_) throw std::runtime_error("The window could not be created");
  // No control has been added yet, and a virtual call made during construction reaches Form's own
  // empty OnLayout, not a derived one.
  SetDensity(GetDpiForWindow(hwnd_));
  if (dpi_ != 96) {
    // The outer size is the window's own figure: scaled as a size, so that every
    // window of the same height keeps the same height at any density.
    SetWindowPos(hwnd_, nullptr, Scale(outer.left, dpi_), Scale(outer.top, dpi_),
                 Scale(outer.width, dpi_), Scale(outer.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

Form::~Form() {
  if (active_form == this) active_form = nullptr;
  if (hwnd_) {
    // Cuts the link before destroying, so that WM_DESTROY goes to DefWindowProcW and not to a
    // half-destroyed object; the quit message is therefore not posted on this path. A window
    // closed earlier has already set hwnd_ to null.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
}

Form* Form::FromHandle(HWND window) {
  if (!window) return nullptr;
  const auto proc = reinterpret_cast<LONG_PTR>(&OwnedWindowProc<Form>);
  // Other windows may keep something else in GWLP_USERDATA, so it is read as a Form only when the
  // window procedure is the forms' own.
  if (GetWindowLongPtrW(window, GWLP_WNDPROC) != proc) return nullptr;
  return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Keeps a bare pointer, so the control must outlive its use by the form. Its window must exist by
// now, since Place does nothing without one.
void Form::AddControl(Control& control) {
  controls_.push_back(&control);
  control.Place(dpi_, font_);
}

void Form::Show() {
  BecomeActiveForm();  // before the first paint
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  HWND first = focus_ ? focus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first) SetFocus(first);
  UpdateWindow(hwnd_);
}

void Form::Close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

void Form::SetDensity(UINT dpi) {
  if (dpi == 0) dpi = 96;
  HFONT font = CreateFormFont(dpi);
  dpi_ = dpi;
  LayOut();  // with the new font before the old one goes
  HFONT old = font_;
  font_ = font;
  LayOut();
  // Windows controls use the font handle they are given without copying it, so the old font is
  // deleted only after they have received the new one.
  if (old) DeleteObject(old);
}

void Form::LayOut() {
  for (Control* control : controls_) control->Place(dpi_, font_);
  OnLayout();
}

void Form::BecomeActiveForm() {
  if (active_form == this) return;
  // Set before the handler runs: if on_activate opens a box and its closing activates this form
  // again, the handler is not run a second time.
  active_form = this;
  if (on_activate) Guard(hwnd_, on_activate);
}

void Form::OnCommand(int, int, HWND) {}

bool Form::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT Form::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (OnMessage(message, wparam, lparam, &result)) return result;
  switch (message) {
    case WM_COMMAND:
      // A null lparam means a menu or an accelerator, not a control; those go on to
      // DefWindowProcW.
      if (lparam) {
        const auto control = reinterpret_cast<HWND>(lparam);
        for (Control* each : controls_) {
          if (each->hwnd() == control) each->OnCommand(HIWORD(wparam));
        }
        OnCommand(LOWORD(wparam), HIWORD(wparam), control);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
      } else {
        BecomeActiveForm();
        if (!(HIWORD(wparam))) {  // not minimised
          // The remembered control may have been destroyed, or its handle reused by another
          // window, so both checks come before the focus is given back.
          if (focus_ && IsWindow(focus_) && IsChild(hwnd_, focus_)) {
            SetFocus(focus_);
          } else if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) {
            SetFocus(first);
          }
        }
      }
      return 0;
    case WM_SETFOCUS:
      if (focus_ && IsWindow(focus_) && IsChild(hwnd_, focus_)) SetFocus(focus_);
      return 0;
    case WM_DPICHANGED:
      SetDensity(HIWORD(wparam));
      MoveToSuggestedRect(hwnd_, lparam);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_SETTINGCHANGE:
      SettingChanged(lparam);
      break;
    case WM_DESTROY:
      if (active_form == this) active_form = nullptr;
      if (quits_) PostQuitMessage(0);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
