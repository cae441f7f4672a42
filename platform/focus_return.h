// FocusReturn: gives a window back its activation and its focus once a dialog or
// window it opened has closed. A window manager does so by itself; on a bare X
// display nothing does, and the window stayed inactive, deaf to the keyboard
// (a second Ctrl+S did nothing) until it was clicked.
//
//   platform::FocusReturn back(parent);  // parent's window and its focus widget
//   dialog.exec();
//   back.Restore();                      // or when `back` goes out of scope
//
// Restoring activates the window (if it is still shown) and puts the focus back
// on the widget that had it, if that is still shown and enabled in the window.
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class FocusReturn {
 public:
  explicit FocusReturn(QWidget* opener);
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

  void Restore();

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
  bool restored_ = false;
};

}  // namespace platform
