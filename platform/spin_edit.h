// SpinEdit: an integer edit with up and down arrow buttons.
//
// * value(): the text read as a decimal integer (optional sign, digits); any other
//   text ("", "-", "+", "1,5") reads as minValue. Typed numbers are not clamped:
//   "7" reads as 7 even with maxValue 6.
// * The arrows and the Up and Down keys step by 1 and clamp to minValue..maxValue,
//   without wrapping. The text is rewritten only when it changes, so a step at a
//   bound does nothing.
// * minValue == maxValue means no bounds at all, as spin controls of this kind
//   have always done: setValue(1000) then shows "1000", steps go on past the
//   value, and leaving rewrites nothing (steps stop only at the int range).
// * Typed characters are limited to digits, "+", "-", the decimal separator and
//   editing keys; anything else (Enter included) is refused with a beep.
// * When the focus moves to another control with a value outside the bounds, the
//   text is rewritten to the nearest bound.
// * changed() is emitted on every change of the text: steps, typing, pasting, the
//   rewrite on leaving.
// * Holding an arrow repeats the step 400 ms after the press, then every 100 ms; a
//   step that ends in a reported fault stops the repetition.
// * To a screen reader it is a spin button with its value and bounds (Qt's value
//   interface: value() and minValue..maxValue, step 1, settable), the text field
//   its one child; the arrow panel is drawing only. A label whose buddy it is
//   labels it. Example: "3" typed with bounds 1..6 reads as value 3 of 1 to 6.
#pragma once

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace platform {

class SpinButtons;

class SpinEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(int value READ value WRITE setValue)

 public:
  static constexpr int kButtonWidth = 15;
  static constexpr int kFirstRepeatMs = 400;
  static constexpr int kRepeatMs = 100;

  explicit SpinEdit(QWidget* parent = nullptr);

  int minValue() const { return min_; }
  void setMinValue(int value) { min_ = value; }
  int maxValue() const { return max_; }
  void setMaxValue(int value) { max_ = value; }

  int value() const;
  // Writes the value, clamped unless the bounds are equal, as text (only when the
  // text differs).
  void setValue(int value);

  QString text() const { return edit_->text(); }
  QLineEdit* lineEdit() const { return edit_; }
  // The arrow panel (its upper half steps up, its lower half down).
  QWidget* buttons() const;
  bool isRepeating() const { return repeat_.isActive(); }

  QSize sizeHint() const override;
  // The name a screen reader announces, for the control and its text field.
  void SetAccessibleName(const QString& name);

 signals:
  void changed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SpinButtons;
  friend class SpinEditAccessible;

  int Clamp(long long value) const;
  void Step(int delta);
  void StartRepeat(int delta);
  void StopRepeat();
  void RepeatTick();
  bool AcceptsKey(const class QKeyEvent& key) const;

  QLineEdit* edit_;
  SpinButtons* buttons_;
  QTimer repeat_;
  int repeat_delta_ = 0;
  int min_ = 0;
  int max_ = 100;
};

}  // namespace platform
