/*
 * Implements an integer field as a line edit with a painted arrow panel laid over its right end.
 * The text is the only store of the number: value() parses it on each call, and arrows, step keys,
 * repeat timer and screen reader change it through setValue(). An arrow press goes from the panel
 * to StartRepeat(), whose timer calls RepeatTick() until the panel's Release(). An event filter on
 * the line edit checks typed keys and corrects the number when the focus leaves.
 */
#include "platform/spin_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <limits>

#include "platform/application.h"
#include "platform/device_pixels.h"
#include "platform/fault.h"

namespace platform {

// The two arrow buttons, stacked: up above, down below.
class SpinButtons : public QWidget {
 public:
  explicit SpinButtons(SpinEdit* spin) : QWidget(spin), spin_(spin) {
    setObjectName("SpinButtons");
    setCursor(Qt::ArrowCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int half = height() / 2;
    const QRect up(0, 0, width(), half), down(0, half, width(), height() - half);
    if (IsFractionalScale(devicePixelRatio())) {
      // Drawn in logical pixels, the bevels lost their right edge at 1.25.
      PaintOnDevicePixels(painter, rect(), [this](QPainter& device, const QRect& area) {
        const int device_half = area.height() / 2;
        PaintBevel(device, QRect(0, 0, area.width(), device_half), pressed_ > 0);
        PaintBevel(device, QRect(0, device_half, area.width(), area.height() - device_half),
                   pressed_ < 0);
      });
    } else {
      PaintBevel(painter, up, pressed_ > 0);
      PaintBevel(painter, down, pressed_ < 0);
    }
    PaintArrow(painter, up, QStyle::PE_IndicatorArrowUp);
    PaintArrow(painter, down, QStyle::PE_IndicatorArrowDown);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    spin_->edit_->setFocus(Qt::MouseFocusReason);
    pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    spin_->StartRepeat(pressed_);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    Release();
  }

  // A hidden panel gets no mouse release, so hiding it has to end the press.
  void hideEvent(QHideEvent*) override { Release(); }

 public:
  void Release() {
    pressed_ = 0;
    update();
    spin_->StopRepeat();
  }

 private:
  void PaintBevel(QPainter& painter, const QRect& rect, bool down) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rect;
    button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
  }

  void PaintArrow(QPainter& painter, const QRect& rect, QStyle::PrimitiveElement arrow) {
    QStyleOption indicator;
    indicator.initFrom(this);
    indicator.rect = rect.adjusted(3, 2, -3, -2);
    style()->drawPrimitive(arrow, &indicator, &painter, this);
  }

  SpinEdit* spin_;
  // 1 while the upper half is held, -1 for the lower, 0 for neither; the same number is the step
  // given to StartRepeat().
  int pressed_ = 0;
};

// The spin button as a screen reader sees it: role, value and bounds, the
// increase and decrease actions, and the text field as its one child.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SpinEditAccessible(SpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

  SpinEdit* spin() const { return static_cast<SpinEdit*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The value interface is a second base class, so the pointer must be converted to that base
    // before it becomes void*; returning plain this would give the caller the wrong address.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(spin()->lineEdit()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == spin()->lineEdit() ? 0 : -1;
  }
  // Takes screen coordinates. The field spans the whole control, so a point over the arrow panel
  // finds it too.
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* edit = child(0);
    return edit && edit->rect().contains(x, y) ? edit : nullptr;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return spin()->text();
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return spin()->value(); }
  void setCurrentValue(const QVariant& value) override { spin()->setValue(value.toInt()); }
  QVariant maximumValue() const override { return spin()->maxValue(); }
  QVariant minimumValue() const override { return spin()->minValue(); }
  QVariant minimumStepSize() const override { return 1; }

  QStringList actionNames() const override {
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == increaseAction()) {
      spin()->Step(1);
    } else if (name == decreaseAction()) {
      spin()->Step(-1);
    } else {
      QAccessibleWidget::doAction(name);
    }
  }
};

namespace {

// Qt asks with the object's class name and then those of its base classes, so a subclass of
// SpinEdit is served too. Null passes the request on to other factories.
QAccessibleInterface* SpinEditAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(SpinEdit::staticMetaObject.className())) {
    if (auto* spin = qobject_cast<SpinEdit*>(object)) return new SpinEditAccessible(spin);
  }
  return nullptr;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), buttons_(new SpinButtons(this)) {
  setFocusProxy(edit_);
  setFocusPolicy(Qt::StrongFocus);
  edit_->setObjectName("SpinText");
  edit_->installEventFilter(this);
  static const bool factory_installed = [] {
    QAccessible::installFactory(SpinEditAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
  // Connected before changed(), and Qt calls slots in connection order, so a screen reader hears
  // of the value before the handlers of changed() run.
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (QAccessible::isActive()) {
      QAccessibleValueChangeEvent event(this, value());
      QAccessible::updateAccessibility(&event);
    }
  });
  connect(edit_, &QLineEdit::textChanged, this, &SpinEdit::changed);
  repeat_.setTimerType(Qt::PreciseTimer);
  connect(&repeat_, &QTimer::timeout, this, &SpinEdit::RepeatTick);
}

QWidget* SpinEdit::buttons() const { return buttons_; }

void SpinEdit::SetAccessibleName(const QString& name) {
  setAccessibleName(name);
  edit_->setAccessibleName(name);
}

QSize SpinEdit::sizeHint() const { return {kButtonWidth + 40, 22}; }

int SpinEdit::value() const {
  const QString text = edit_->text();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  if (i == text.size()) return min_;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return min_;
    magnitude = magnitude * 10 + (c.unicode() - '0');
    // One past the int maximum is let through here because "-2147483648" needs that magnitude;
    // without a minus the test after the loop refuses it. Stopping at this point also keeps long
    // digit strings from overflowing.
    if (magnitude > 1LL + std::numeric_limits<int>::max()) return min_;  // not an integer
  }
  const long long number = negative ? -magnitude : magnitude;
  if (number > std::numeric_limits<int>::max()) return min_;
  return static_cast<int>(number);
}

int SpinEdit::Clamp(long long value) const {
  if (max_ == min_)
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  if (value < min_) return min_;
  if (value > max_) return max_;
  return static_cast<int>(value);
}

void SpinEdit::setValue(int value) {
  const QString text = QString::number(Clamp(value));
  // Compares text, not numbers: setting 7 over "007" or "+7" rewrites the field and emits
  // changed().
  if (text != edit_->text()) edit_->setText(text);
}

void SpinEdit::Step(int delta) { setValue(Clamp(static_cast<long long>(value()) + delta)); }

void SpinEdit::StartRepeat(int delta) {
  repeat_delta_ = delta;
  const unsigned faults = FaultCount();
  Step(delta);
  if (FaultCount() != faults) return;  // the step's handler faulted: no repetition
  repeat_.start(kFirstRepeatMs);
}

void SpinEdit::StopRepeat() { repeat_.stop(); }

void SpinEdit::RepeatTick() {
  // A modal dialog, perhaps opened by a handler of changed(), can take the mouse release that
  // would have ended the repetition, so each tick checks for one.
  if (QApplication::activeModalWidget() != nullptr || !buttons_->isVisible()) {
    buttons_->Release();
    return;
  }
  repeat_.setInterval(kRepeatMs);
  const unsigned faults = FaultCount();
  Step(repeat_delta_);
  // Release() rather than StopRepeat(), so that the arrow is also drawn raised again.
  if (FaultCount() != faults) buttons_->Release();
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int button_left = std::max(0, width() - kButtonWidth);
  edit_->setGeometry(0, 0, width(), height());
  buttons_->setGeometry(button_left, 0, width() - button_left, height());
  // The margin keeps the text clear of the panel: at width 55 the panel starts at 40 and the
  // margin is 15. The two widgets overlap, so the panel is then raised above the field.
  edit_->setTextMargins(0, 0, width() - button_left, 0);
  buttons_->raise();
}

bool SpinEdit::AcceptsKey(const QKeyEvent& key) const {
  // Must come first: Enter's text is a carriage return, which the control character test below
  // would accept.
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return false;
  const QString text = key.text();
  if (text.isEmpty()) return true;  // navigation and editing keys
  const QChar c = text.front();
  if (c.unicode() < 0x20 || c == QChar(0x7F)) return true;  // control characters (Backspace)
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return true;  // shortcuts
  // isDigit() also accepts digits of other scripts, which value() cannot read, hence the ASCII
  // limit.
  if (c.isDigit() && c.unicode() < 0x80) return true;
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) return true;
  return LocaleDecimalSeparator().startsWith(c);
}

// Returning true keeps the event from the line edit. The Up and Down keys are taken before
// AcceptsKey(), which would let them through for having no text; a focus loss is handled and then
// still passed on.
bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        Step(key->key() == Qt::Key_Up ? 1 : -1);
        return true;
      }
      if (!AcceptsKey(*key)) {
        QApplication::beep();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Only a move to another control counts as leaving, not a window change.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        const int current = value();
        // With bounds 1..6, "7" becomes "6", while "-" already reads as 1 and stays as typed.
        if (Clamp(current) != current) setValue(current);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace platform
