/*
 * Asks for a file name, builds the report as bytes and replaces the target file in one step.
 * SaveReportOf runs the dialog and settles path and format, SaveReportTo gathers the window's
 * figures, and WriteReport turns them into bytes for WriteWholeFile. An error travels back up as a
 * Russian reason, empty meaning success, and is shown in SaveReportTo. The state kept between
 * calls is the folder of the last accepted dialog.
 */
#include "window/report_saving.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "platform/focus_return.h"
#include "window/calculator_form.h"
#include "window/report_writer.h"

namespace window {
namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");

// The folder the last report went to, for the next dialog.
QString& LastFolder() {
  static QString folder;
  return folder;
}

QString StartFolder() {
  // Checked again on each use, because the folder can vanish between two saves.
  if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

// Code 0 or an unlisted one falls to the default case: Qt's own message if there is one, else the
// system's text for the code.
QString ReasonOf(int error, const QString& fallback) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("на диске нет места");
    case EFBIG:
      return QStringLiteral("файл больше допустимого размера");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на запись в эту папку");
    case EROFS:
      return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("такой папки нет");
    case EISDIR:
      return QStringLiteral("это имя папки");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя файла");
    default:
      return fallback.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : fallback;
  }
}

void ShowFailure(QWidget* parent, const QString& path, const QString& reason) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Отчёт не сохранён"),
                  QStringLiteral("Не удалось записать файл «%1»: %2.")
                      .arg(QDir::toNativeSeparators(path), reason),
                  QMessageBox::Ok, parent);
  box.setObjectName("ReportErrorBox");
  platform::FocusReturn back(parent);
  box.exec();
}

}  // namespace

ReportFormat FormatOfName(const QString& path, ReportFormat fallback) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("csv")) return ReportFormat::Csv;
  if (suffix == QLatin1String("pdf")) return ReportFormat::Pdf;
  return fallback;
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  // Tested before opening, so that a folder, a special file and a missing directory each get their
  // own reason. A target that does not exist yet passes the first two tests.
  if (target.isDir()) return ReasonOf(EISDIR, {});
  if (target.exists() && !target.isFile()) return QStringLiteral("это не обычный файл");
  if (!target.absoluteDir().exists()) return ReasonOf(ENOENT, {});

  QSaveFile file(path);
  // With the fallback on, Qt would write straight into the target where it cannot create the
  // temporary file, and a failure could leave half a report there.
  file.setDirectWriteFallback(false);
  // Cleared before each call, so that a code read after a failure is not a leftover; if it is
  // still 0, ReasonOf uses Qt's message.
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return ReasonOf(errno, file.errorString());
  }
  errno = 0;
  if (file.write(bytes) != bytes.size()) {
    // Both are taken before cancelWriting, which may overwrite them.
    const int error = errno;
    const QString message = file.errorString();
    file.cancelWriting();
    return ReasonOf(error, message);
  }
  errno = 0;
  if (!file.commit()) return ReasonOf(errno, file.errorString());
  return QString();
}

QString WriteReport(const QString& path, ReportFormat format, const ReportContent& report) {
  const QByteArray bytes = format == ReportFormat::Csv ? CsvReport(report) : PdfReport(report);
  if (bytes.isEmpty()) return QStringLiteral("не удалось построить отчёт");
  return WriteWholeFile(path, bytes);
}

void SaveReportOf(CalculatorForm& calculator, QWidget* dialog_parent) {
  const QString name =
      calculator.program() + QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate);
  QFileDialog dialog(dialog_parent, QStringLiteral("Сохранить отчёт"),
                     QDir(StartFolder()).filePath(name + QStringLiteral(".pdf")));
  dialog.setObjectName("ReportDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kPdfFilter, kCsvFilter});
  dialog.selectNameFilter(kPdfFilter);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  // Changing the type changes the name's ending with it.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    const QString suffix = filter == kCsvFilter ? QStringLiteral("csv") : QStringLiteral("pdf");
    dialog.setDefaultSuffix(suffix);
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) {
      const QFileInfo file(chosen.first());
      // completeBaseName drops only the last ending: a.b.pdf becomes a.b and then a.b.csv. An
      // empty name or a folder is left as it is.
      if (!file.completeBaseName().isEmpty() && !file.isDir()) {
        dialog.selectFile(file.completeBaseName() + QLatin1Char('.') + suffix);
      }
    }
  });
  platform::FocusReturn back(dialog_parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Done before the write and not at the end of the scope, so that it precedes the failure box,
  // which has a FocusReturn of its own.
  back.Restore();
  if (!accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().first();
  const ReportFormat chosen =
      dialog.selectedNameFilter() == kCsvFilter ? ReportFormat::Csv : ReportFormat::Pdf;
  const QString suffix = QFileInfo(path).suffix().toLower();
  // The name report.v2 has the suffix v2, which is no format, so with CSV chosen it becomes
  // report.v2.csv.
  if (suffix != QLatin1String("pdf") && suffix != QLatin1String("csv")) {
    path += chosen == ReportFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".pdf");
  }
  // Remembered even if the write then fails; a cancelled dialog has already returned.
  LastFolder() = QFileInfo(path).absolutePath();
  SaveReportTo(calculator, dialog_parent, path, FormatOfName(path, chosen));
}

bool SaveReportTo(const CalculatorForm& calculator, QWidget* box_parent, const QString& path,
                  ReportFormat format) {
  const QString reason =
      WriteReport(path, format, CollectReport(calculator, QDateTime::currentDateTime()));
  if (reason.isEmpty()) return true;
  ShowFailure(box_parent, path, reason);
  return false;
}

}  // namespace window
