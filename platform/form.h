// Form: the base of every calculator window.
//
// It emits activated() when the window becomes the application's active form,
// that is, when it is activated and the form active before was another one (or
// none). Closing the error box or coming back from another program re-activates
// the window but not another form, so activated() fires once in a program with
// one window: the typed inputs are never reset.
//
// The first time the window is shown it becomes the active form at once, before
// its first paint, whether or not the window system ever activates it (some
// compositors give a new window no focus); the activation that follows, if any,
// fires nothing more.
//
// To a screen reader the form, like every other plain widget the program shows
// as a window of its own, is a frame (Qt's role Window) named by its title.
//
// Outer geometry: SetOuterGeometry places the frame's top-left corner and makes
// the frame (where a window manager draws one) the given size; the client area
// is what remains.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

namespace platform {

class Form : public QWidget {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);

  void SetOuterGeometry(const QRect& outer);
  QRect OuterGeometry() const { return outer_; }

 signals:
  void activated();

 protected:
  bool event(QEvent* event) override;

 private:
  void FitFrame();
  void BecomeActiveForm();

  QRect outer_;
  QMargins applied_frame_;
  bool geometry_set_ = false;
  bool shown_ = false;
};

}  // namespace platform
