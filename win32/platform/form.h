// Form: the base of every calculator window on the Windows API.
//
// A top-level, resizable window of its own class (the form's class name,
// "TBrinForm"), created hidden at its outer rectangle (left, top, width, height
// at 96 dpi, scaled to the density of the monitor it opens on), with the
// button-face colour and the form's font ("MS Sans Serif", height -11 at 96 dpi,
// scaled). The controls added with AddControl are laid out at the window's
// density (GetDpiForWindow) and laid out again on WM_DPICHANGED, the window
// taking the rectangle the system suggests. Controls keep their places when the
// window is resized.
//
// Activation: on_activate runs when the window becomes the application's active
// form: the first time it is shown, before its first paint, whether or not the
// window manager activates it, and later only when it is activated while another
// form of the program was the active one. Closing the error box or coming back
// from another program activates the window again but fires nothing, so typed
// inputs are never reset. The focus returns to the control that had it.
//
// Every message runs inside Guard: an exception never leaves the window
// procedure. WM_SETTINGCHANGE is passed on to SettingChanged (the separator).
// Tab and Shift+Tab move through the controls in their creation order (the
// message loop's dialog navigation; the window is a control parent).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/platform/control.h"
#include "win32/platform/owned_window.h"

namespace win32 {

// The forms' font at a density: "MS Sans Serif", height -11 at 96 dpi, its
// Cyrillic face.
HFONT CreateFormFont(UINT dpi);

struct FormSettings {
  std::wstring class_name;  // L"TBrinForm"
  std::wstring caption;     // the title bar's text
  Rect96 outer;             // the outer rectangle, frame included, at 96 dpi
};

class Form {
 public:
  explicit Form(const FormSettings& settings);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The form of a top-level window of this program, or null.
  static Form* FromHandle(HWND window);

  UINT dpi() const { return dpi_; }
  HFONT font() const { return font_; }
  const std::vector<Control*>& controls() const { return controls_; }

  // Shows the window, makes it the active form (on_activate), activates it and
  // puts the focus on its first control in tab order (or the one set with
  // SetInitialFocus).
  void Show();
  // Closes the window as its close box does (WM_CLOSE); the main form's
  // destruction ends the message loop.
  void Close();
  void SetInitialFocus(HWND control) { focus_ = control; }
  // The main window: its destruction ends the message loop (WM_QUIT).
  void SetQuitsOnDestroy(bool quits) { quits_ = quits; }

  // OnActivate.
  std::function<void()> on_activate;

 protected:
  // Registers a control for the layout at every density (in tab order).
  void AddControl(Control& control);
  // WM_COMMAND from a child control: id, notification code, the control.
  virtual void OnCommand(int id, int code, HWND control);
  // Messages a form handles itself; return true when handled (*result set).
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // The controls were laid out again at dpi() (after a change of density).
  virtual void OnLayout() {}

 private:
  template <typename>
  friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void SetDensity(UINT dpi);
  void LayOut();
  void BecomeActiveForm();

  FormSettings settings_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  UINT dpi_ = 96;
  HWND focus_ = nullptr;
  bool quits_ = false;
  std::vector<Control*> controls_;
};

}  // namespace win32
