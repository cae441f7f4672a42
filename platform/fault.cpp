#include "platform/fault.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <new>
#include <stdexcept>

#include "platform/application.h"
#include "platform/focus_return.h"
#include "platform/message_view.h"
#include "platform/window_title.h"

namespace platform {
namespace {

FaultReporter& Reporter() {
  static FaultReporter reporter;
  return reporter;
}

unsigned g_fault_count = 0;
QPointer<QWidget> g_faulting_window;

// Longer messages (a pasted number of thousands of digits) are not given to the
// box's label, which neither wraps an unbroken text nor copes with megabytes of
// it; they go to a scrollable, selectable view that draws only what is in sight.
constexpr qsizetype kLabelLimit = 400;

QString DescribeCurrentException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory");
  } catch (const std::exception& fault) {
    return QString::fromUtf8(fault.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

// The error box, centred on its window by the frames the window system really
// draws: without a window manager there are none, where the toolkit's own
// placement assumes a title bar and lands the box too high.
class FaultBox : public QMessageBox {
 public:
  FaultBox(const QString& title, QWidget* owner)
      : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // takes its final size here
    if (QWidget* owner = parentWidget()) {
      const QPoint offset = owner->window()->frameGeometry().center() - frameGeometry().center();
      move(pos() + offset);
    }
  }
};

}  // namespace

QString FaultMessage(const QString& what) {
  if (!what.isEmpty() && what.back() > QLatin1Char('.')) return what + QLatin1Char('.');
  return what;
}

FaultReporter SetFaultReporter(FaultReporter reporter) {
  FaultReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

unsigned FaultCount() noexcept { return g_fault_count; }

QWidget* FaultingWindow() noexcept { return g_faulting_window.data(); }

void ReportCurrentException(QWidget* raiser) noexcept {
  ++g_fault_count;
  // A box raised while another is open (a fault in a nested report) keeps the
  // outer report's window.
  const QPointer<QWidget> outer = g_faulting_window;
  if (raiser) g_faulting_window = raiser->window();
  try {
    const QString message = FaultMessage(DescribeCurrentException());
    const QString title = Application::Title();
    if (Reporter()) {
      Reporter()(title, message);
    } else {
      ShowErrorBox(title, message);
    }
  } catch (...) {
    // Nothing may leave the boundary; a failure to show the box itself is dropped.
  }
  g_faulting_window = outer;
}

void ShowErrorBox(const QString& title, const QString& message, QWidget* owner) {
  if (!owner) owner = FaultingWindow();
  if (!owner) owner = QApplication::activeWindow();
  if (owner) owner = owner->window();
  // Without a window manager nothing gives the window the focus back.
  FocusReturn back(owner);

  // Parented, the box is transient for the window and centred on it; it keeps
  // the look of a standalone box, not the window's design font and colours.
  FaultBox box(title, owner);
  box.setFont(QApplication::font());
  box.setPalette(QApplication::palette());
  box.setObjectName("FaultBox");
  KeepEmptyTitle(box);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (message.size() <= kLabelLimit) {
    box.setText(message);
  } else if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
    // The view takes the label's place beside the icon.
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    auto* view = new MessageView(message, &box);
    view->setFixedSize(view->sizeHint());
    int row = 0, column = 1, row_span = 1, column_span = 1;
    if (label) {
      const int index = layout->indexOf(label);
      if (index >= 0) layout->getItemPosition(index, &row, &column, &row_span, &column_span);
      label->hide();
    }
    layout->addWidget(view, row, column, row_span, column_span);
  } else {
    box.setText(message.left(kLabelLimit));
  }
  box.exec();
}

}  // namespace platform
