// The calculation report: what the calculator window shows, gathered once
// (CollectReport) and written as PDF or CSV.
//
// PDF (PdfReport): one A4 page, all of it real text in the window's face
// (Cyrillic embedded): the window's caption, date and time, the circuit's
// constants, both inputs as typed and as read, the selected group with its five
// results, the six-group table and the chart. Every number is the very text the
// window shows.
// CSV (CsvReport): UTF-8, CRLF line ends, a heading row and one row per group
// with the texts of the "Все группы" table; fields are separated by ";" when the
// decimal separator is "," and by "," otherwise, and quoted when they hold the
// separator, a quote or a line break.
//   Группа,Мощность объекта  КВТфакт,Поток воды через двигатель,...
//   50 % Группа № 1,500,12.5,335.2,0.00583090379008746,9.77259475218659,1.7667638483965
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "window/all_groups.h"

namespace window {

class CalculatorForm;

struct ReportContent {
  QString program;    // "brinapp"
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
};

ReportContent CollectReport(const CalculatorForm& calculator, const QDateTime& when);

QByteArray CsvReport(const ReportContent& report);
// Empty when the PDF could not be produced.
QByteArray PdfReport(const ReportContent& report);

}  // namespace window
