#include "platform/fault.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <new>
#include <stdexcept>

#include "platform/application.h"

namespace platform {
namespace {

FaultReporter& Reporter() {
  static FaultReporter reporter;
  return reporter;
}

unsigned g_fault_count = 0;

// Longer messages (a pasted number of thousands of digits) are not given to the
// box's label, which neither wraps an unbroken text nor copes with megabytes of
// it; they go to a scrollable, selectable text view instead.
constexpr qsizetype kLabelLimit = 400;
// The view shows the text in rows of this many characters; only the visible rows
// are laid out, so even a text of megabytes opens at once.
constexpr qsizetype kRowLength = 64;

// A read-only view whose copy gives the message without the row breaks.
class MessageView : public QPlainTextEdit {
 public:
  explicit MessageView(const QString& message, QWidget* parent)
      : QPlainTextEdit(parent), message_(message) {
    setObjectName("FaultText");
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    QString rows;
    rows.reserve(message.size() + message.size() / kRowLength + 1);
    for (qsizetype start = 0; start < message.size(); start += kRowLength) {
      if (start > 0) rows += QLatin1Char('\n');
      rows += QStringView(message).mid(start, kRowLength);
    }
    setPlainText(rows);
    const QFontMetrics metrics(font());
    setFixedSize(metrics.horizontalAdvance(QString(kRowLength + 4, QLatin1Char('0'))),
                 metrics.lineSpacing() * 12);
  }

  const QString& message() const { return message_; }

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    QString text = data->text();
    text.remove(QLatin1Char('\n')).remove(QChar::ParagraphSeparator);
    data->setText(text);
    return data;
  }

 private:
  QString message_;
};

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
  box.setProperty("faultMessage", message);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (message.size() <= kLabelLimit) {
    box.setText(message);
  } else if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
    // The view takes the label's place beside the icon.
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    auto* view = new MessageView(message, &box);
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
