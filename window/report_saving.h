// Saving the calculation report: the save dialog, the write, and the message box
// when the write fails.
//
// SaveReportOf opens Qt's own save dialog (object name "ReportDialog") on the
// given parent with the types "PDF (*.pdf)" and "CSV (*.csv)" and the name
// "<program>-YYYY-MM-DD.pdf" in the folder used last (at first the documents
// folder); a name ending in .csv or .pdf picks that format, any other the chosen
// type's. A failed write opens a Russian message box (object name
// "ReportErrorBox") naming the file and the reason. After the dialog, and after
// the box, the window that opened them is active again with the focus where it
// was, with or without a window manager.
//
// WriteWholeFile writes through a temporary file in the target's folder and puts
// it in the target's place only once it is complete: a failure leaves neither a
// partial file nor a changed target. Devices and other special files are not
// written to. Returns "" or the reason, in Russian ("на диске нет места").
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace window {

class CalculatorForm;
struct ReportContent;

enum class ReportFormat { Pdf, Csv };

void SaveReportOf(CalculatorForm& calculator, QWidget* dialog_parent);
// The write after the dialog: the report of calculator to path, the box on failure.
// Returns whether the file was written.
bool SaveReportTo(const CalculatorForm& calculator, QWidget* box_parent, const QString& path,
                  ReportFormat format);

// The format a file name asks for, fallback when its suffix says nothing.
ReportFormat FormatOfName(const QString& path, ReportFormat fallback);

// Writes the report to path; "" or the reason it failed.
QString WriteReport(const QString& path, ReportFormat format, const ReportContent& report);

QString WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace window
