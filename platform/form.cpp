#include "platform/form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QPointer>

#include "platform/fault.h"

namespace platform {
namespace {

// The form that was last the application's active form.
QPointer<Form> g_active_form;

// The first installed of the faces the layouts are drawn for. Resolved once: a
// family that is not installed would send every text through a fallback search.
const QString& DesignFamily() {
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"MS Sans Serif", "Liberation Sans"}) {
      if (installed.contains(QLatin1String(name))) return QString::fromLatin1(name);
    }
    return QStringLiteral("DejaVu Sans");
  }();
  return family;
}

// A top-level window Qt knows no role for (a plain widget as a window: the
// forms, the "Все группы" window) is a frame to a screen reader, not a filler.
QAccessibleInterface* WindowAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget->windowType() != Qt::Window) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(WindowAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
  // 8 points at 96 dpi, the density the layouts are drawn for: 11 device-independent
  // pixels, so the text keeps its size relative to the controls on any screen.
  QFont design_font;
  design_font.setFamily(DesignFamily());
  design_font.setStyleHint(QFont::SansSerif);
  design_font.setPixelSize(11);
  setFont(design_font);
  setAutoFillBackground(true);
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
}

void Form::SetOuterGeometry(const QRect& outer) {
  outer_ = outer;
  geometry_set_ = true;
  applied_frame_ = QMargins();
  move(outer.topLeft());
  resize(outer.size());
}

void Form::FitFrame() {
  if (!geometry_set_ || !isWindow()) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  if (margins == applied_frame_) return;
  applied_frame_ = margins;
  resize(outer_.width() - margins.left() - margins.right(),
         outer_.height() - margins.top() - margins.bottom());
  move(outer_.topLeft());
}

void Form::BecomeActiveForm() {
  if (g_active_form == this) return;
  g_active_form = this;
  emit activated();
}

bool Form::event(QEvent* event) {
  const bool result = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // A window system may never activate a new window (a compositor that gives
      // it no focus, a refused activation request). The first activation's work
      // is then done when the window is first shown, before its first paint; the
      // activation that may follow finds the form already active.
      if (isWindow() && !shown_) {
        shown_ = true;
        BecomeActiveForm();
      }
      FitFrame();
      break;
    case QEvent::Move:
    case QEvent::WinIdChange:
      // The frame's size is known only once a window manager has framed the window.
      FitFrame();
      break;
    case QEvent::WindowActivate:
      BecomeActiveForm();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace platform
