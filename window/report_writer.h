// The calculation report: what the calculator window shows, gathered once
// (CollectReport) and written as PDF or CSV.
//
// PDF (PdfReport): one A4 page, all of it real text in the window's face
// (Cyrillic embedded): the window's caption, date and time, the circuit's
// constants, both inputs as typed and as read, the selected group with its five
// results, the six-group table and the chart. Every number is the very text the
// window shows.
// The PDF's metadata names the report (title), the program and its version
// (author, creator) and what it holds (subject).
// CSV (CsvReport): the columns and rows coolcalc writes for the window's inputs and
// all six groups, to the byte: UTF-8, CRLF line ends, a heading row (the window's
// captions), then per group the two inputs as they were typed when last read, the
// group's number, its caption, the actual power, the five results and the fault
// in a column of its own. Fields are separated by ";" when the decimal separator
// is "," and by "," otherwise (coolcalc's --decimal-comma), and quoted when they
// hold the separator, a quote or a line break.
//   Мощность объекта  КВТ номинал,Перепад температуры на дизеле С,Номер группы,Группа,...,Ошибка
//   1000,10,1,50 % Группа № 1,500,12.5,335.2,0.00583090379008746,9.77259475218659,1.7667638483965,
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "batch/row_calculation.h"
#include "window/all_groups.h"

namespace window {

class CalculatorForm;

struct ReportContent {
  QString program;    // "brinapp"
  QString version;    // "1.0.0"
  QString caption;    // the window's caption
  QDateTime when;     // the moment the report was asked for
  QString separator;  // the decimal separator of the numbers
  QList<QPair<QString, QString>> constants;  // caption, value as shown
  struct Input {
    QString caption;  // the edit's label
    QString typed;    // the edit's text as it stands
    QString read;     // the value the window last read, as shown
  };
  Input power, drop;
  int selected_group = 1;
  QStringList headings;  // "Группа", the actual power's caption, the five row captions
  AllGroups groups;
  // The CSV's: the texts the model's inputs were read from, and each group's row
  // as coolcalc calculates it from them.
  QString read_power, read_drop;
  std::array<coolcalc::GroupRow, cooling::GroupCount> rows;
};

// The PDF's subject.
extern const QString kPdfSubject;

ReportContent CollectReport(const CalculatorForm& calculator, const QDateTime& when);

QByteArray CsvReport(const ReportContent& report);
// Empty when the PDF could not be produced.
QByteArray PdfReport(const ReportContent& report);

}  // namespace window
