#include "platform/fault.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <new>
#include <stdexcept>

#include "platform/application.h"
#include "platform/message_view.h"

namespace platform {
namespace {

FaultReporter& Reporter() {
  static FaultReporter reporter;
  return reporter;
}

unsigned g_fault_count = 0;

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

void ReportCurrentException() noexcept {
  ++g_fault_count;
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
}

void ShowErrorBox(const QString& title, const QString& message) {
  QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok);
  box.setObjectName("FaultBox");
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
