/*
 * Takes a snapshot of the calculator window and renders it as PDF or CSV bytes. CollectReport does
 * all reading and calculating, so both renderers work from the same ReportContent and never touch
 * the window. The PDF is drawn top to bottom through Page, whose y_ cursor moves down with each
 * text, pair list and table row; the chart takes what height is left. The finished PDF then gets
 * its metadata from AppendPdfInfo. An empty result means failure.
 */
#include "window/report_writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "batch/report_csv.h"
#include "numeric/format_number.h"
#include "window/calculator_form.h"
#include "window/groups_chart.h"
#include "window/groups_form.h"
#include "window/pdf_info.h"

namespace window {

const QString kPdfSubject = QStringLiteral(
    "Расчет системы охлаждения дизеля: постоянные контура, исходные данные и результаты "
    "шести групп нагрузки");

namespace {

QString Shown(numeric::Extended value) { return QString::fromStdString(numeric::FormatNumber(value)); }

QString Title(const ReportContent& report) {
  return QStringLiteral("Отчёт: ") + report.caption.trimmed();
}
QString Author(const ReportContent& report) {
  return report.version.isEmpty() ? report.program : report.program + QLatin1Char(' ') + report.version;
}

// A typed text too long for a line of the page is cut, and says so.
QString TypedForPage(const QString& typed) {
  constexpr qsizetype kLimit = 80;
  // A text of 100 characters shows its first 80 and the total of 100. The count is in UTF-16
  // units.
  if (typed.size() <= kLimit) return QStringLiteral("«") + typed + QStringLiteral("»");
  return QStringLiteral("«") + typed.left(kLimit) +
         QStringLiteral("…» (всего %1 знаков)").arg(typed.size());
}

// ---- PDF layout: everything in device units of the writer, fonts in points.

class Page {
 public:
  // Keeps a reference to the painter, which must outlive the page and be active while it draws.
  Page(QPainter& painter, const QRectF& area, const QString& family)
      : painter_(painter), area_(area), family_(family), y_(area.top()) {}

  QFont Font(double points, bool bold = false) const {
    QFont font(family_);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
  }
  double Line(const QFont& font) const {
    // Measured against the painter's device and not the screen, so that point sizes turn into the
    // writer's 300 dpi units.
    return QFontMetricsF(font, painter_.device()).lineSpacing();
  }
  double Width(const QFont& font, const QString& text) const {
    return QFontMetricsF(font, painter_.device()).horizontalAdvance(text);
  }

  void Text(const QString& text, const QFont& font, double x_offset = 0) {
    painter_.setFont(font);
    // drawText places the baseline, so the ascent is added to make y_ the top of the line.
    painter_.drawText(QPointF(area_.left() + x_offset,
                              y_ + QFontMetricsF(font, painter_.device()).ascent()),
                      text);
    y_ += Line(font);
  }
  void Skip(double amount) { y_ += amount; }

  // Label and value pairs in two columns.
  void Pairs(const QList<QPair<QString, QString>>& pairs, const QFont& font) {
    // The widest label sets where the value column starts, for all pairs of this call.
    double label_width = 0;
    for (const auto& pair : pairs) label_width = std::max(label_width, Width(font, pair.first));
    const double gap = Line(font);
    for (const auto& pair : pairs) {
      painter_.setFont(font);
      const double base = y_ + QFontMetricsF(font, painter_.device()).ascent();
      painter_.drawText(QPointF(area_.left(), base), pair.first);
      painter_.drawText(QPointF(area_.left() + label_width + gap, base), pair.second);
      y_ += Line(font);
    }
  }

  // A ruled table: headings (wrapped at blanks) and rows; the font shrinks until
  // the table fits the width; long texts (fault messages) wrap in their cells.
  void Table(const QStringList& headings, const QList<QStringList>& rows, double points,
             int bold_row) {
    QFont font = Font(points);
    QList<double> widths;
    for (;;) {
      // Widths depend on the font, so they are measured anew after each shrink.
      widths = ColumnWidths(headings, rows, font);
      double total = 0;
      for (double w : widths) total += w;
      if (total <= area_.width() || font.pointSizeF() <= 5) {
        // At 5 points the font shrinks no further: the columns are squeezed in proportion instead,
        // and their texts wrap more.
        if (total > area_.width()) {
          for (double& w : widths) w *= area_.width() / total;
        }
        break;
      }
      // A total of 2800 on a width of 2100 takes 8 points to 6. The factor is below 1 here, so the
      // loop ends at a fit or at 5 points.
      font.setPointSizeF(std::max(5.0, font.pointSizeF() * area_.width() / total));
    }
    QFont bold = font;
    bold.setBold(true);
    const double pad = Line(font) * 0.25;
    Row(headings, widths, bold, pad, true);
    for (int r = 0; r < rows.size(); ++r) Row(rows[r], widths, r == bold_row ? bold : font, pad,
                                             false);
  }

  double y() const { return y_; }
  const QRectF& area() const { return area_; }

 private:
  // Measures every cell in bold, whichever row is to be bold, so the highlighted row fits too and
  // the widths don't depend on the selection.
  QList<double> ColumnWidths(const QStringList& headings, const QList<QStringList>& rows,
                             const QFont& font) const {
    QFont bold = font;
    bold.setBold(true);
    const double pad = Line(font) * 0.25;
    QList<double> widths;
    for (int c = 0; c < headings.size(); ++c) {
      double width = 0;
      for (const QString& word : headings[c].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        width = std::max(width, Width(bold, word));
      }
      // At least half the heading's full length, so that it wraps to about two lines: 600 wide
      // with a longest word of 200 gives 300.
      width = std::max(width, Width(bold, headings[c]) / 2);
      for (const QStringList& row : rows) {
        const QString text = row.value(c);
        // Wrapping texts count with their longest word only.
        double cell = Width(bold, text);
        // The first column is exempt and counts with its whole text, which keeps the group
        // captions on one line while the table fits.
        if (text.contains(QLatin1Char(' ')) && c > 0) {
          cell = 0;
          for (const QString& word : text.split(QLatin1Char(' '))) {
            cell = std::max(cell, Width(bold, word));
          }
        }
        width = std::max(width, cell);
      }
      // Row takes the same two pads off again, so the text gets exactly the measured width.
      widths << width + 2 * pad;
    }
    return widths;
  }

  void Row(const QStringList& cells, const QList<double>& widths, const QFont& font, double pad,
           bool heading) {
    painter_.setFont(font);
    double height = 0;
    QList<QRectF> boxes;
    double x = area_.left();
    for (int c = 0; c < widths.size(); ++c) {
      // The box is made far taller than needed, so that boundingRect returns the wrapped text's
      // real height; the tallest cell then sets the row's height.
      const QRectF box(x + pad, y_ + pad, widths[c] - 2 * pad, 1e6);
      const QRectF used = painter_.boundingRect(box, Qt::TextWordWrap, cells.value(c));
      height = std::max(height, used.height());
      boxes << box;
      x += widths[c];
    }
    height += 2 * pad;
    x = area_.left();
    // A pen of width 0 is always one device pixel wide.
    painter_.setPen(QPen(Qt::gray, 0));
    double total = 0;
    for (double w : widths) total += w;
    // Filled before the borders and texts are drawn, or it would cover them.
    if (heading) painter_.fillRect(QRectF(x, y_, total, height), QColor(235, 235, 235));
    for (int c = 0; c < widths.size(); ++c) {
      painter_.drawRect(QRectF(x, y_, widths[c], height));
      x += widths[c];
    }
    painter_.setPen(Qt::black);
    for (int c = 0; c < widths.size(); ++c) {
      QRectF box = boxes[c];
      // The real height replaces the measuring height, since vertical centring works within the
      // box.
      box.setHeight(height - 2 * pad);
      const int align = (c == 0 ? Qt::AlignLeft : (heading ? Qt::AlignHCenter : Qt::AlignRight)) |
                        Qt::AlignVCenter | Qt::TextWordWrap;
      painter_.drawText(box, align, cells.value(c));
    }
    y_ += height;
  }

  QPainter& painter_;
  QRectF area_;
  QString family_;
  double y_;
};

}  // namespace

ReportContent CollectReport(const CalculatorForm& calculator, const QDateTime& when) {
  const cooling::CoolingModel& model = calculator.model();
  ReportContent report;
  report.program = calculator.program();
  report.version = QCoreApplication::applicationVersion();
  report.caption = calculator.windowTitle();
  report.when = when;
  report.separator = QString::fromStdString(numeric::DecimalSeparator());
  report.constants = {
      {QStringLiteral("Доля мощности, отводимая контуром (HeatShare)"), Shown(model.HeatShare)},
      {QStringLiteral("Удельная теплоёмкость (SpecificHeat)"), Shown(model.SpecificHeat)},
      {QStringLiteral("Температура TempHigh"), Shown(model.TempHigh)},
      {QStringLiteral("Температура TempLow"), Shown(model.TempLow)},
  };
  // The typed text is the edit's present content, the last value is what the model holds. They
  // differ when the user has typed without recalculating.
  report.power = {calculator.LabeledEdit1->labelText(), calculator.LabeledEdit1->text(),
                  Shown(model.PowerNominal)};
  report.drop = {calculator.LabeledEdit2->labelText(), calculator.LabeledEdit2->text(),
                 Shown(model.TempDrop)};
  report.selected_group = calculator.SelectedGroup();
  report.headings = GroupsHeadings(calculator);
  report.groups = ComputeAllGroups(model);
  // The texts behind the model's current inputs, which need not be what the edits hold now.
  report.read_power = calculator.readPowerText();
  report.read_drop = calculator.readDropText();
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    // Groups count from 1, the rows array from 0.
    coolcalc::CalculateGroup(model, group, report.rows[static_cast<std::size_t>(group - 1)]);
  }
  return report;
}

QByteArray CsvReport(const ReportContent& report) {
  // Only converts and hands over: the rows were calculated in CollectReport, and the delimiter
  // follows the separator stored there, so a later locale change has no effect.
  coolcalc::ReportTable table;
  table.captions.power = report.power.caption.toStdString();
  table.captions.drop = report.drop.caption.toStdString();
  for (const QString& heading : report.headings) {
    table.captions.headings.push_back(heading.toStdString());
  }
  table.read_power = report.read_power.toStdString();
  table.read_drop = report.read_drop.toStdString();
  table.rows = report.rows;
  const char delimiter = coolcalc::ReportDelimiter(report.separator.toStdString());
  return QByteArray::fromStdString(coolcalc::ReportCsv(table, delimiter));
}

QByteArray PdfReport(const ReportContent& report) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // Writer and painter live in an inner scope, so both are gone and the trailer is in bytes
    // before AppendPdfInfo looks for it.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setTitle(Title(report));
    writer.setCreator(report.program);
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    // The origin is the corner inside the margins, and width and height leave the margins out: 180
    // mm at 300 dpi is about 2126 units.
    const QRectF area(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    Page page(painter, area, QStringLiteral("Liberation Sans"));

    const QString title = report.caption.trimmed();
    page.Text(title.isEmpty() ? report.program : title, page.Font(15, true));
    page.Text(QStringLiteral("Расчет системы охлаждения, программа %1, %2")
                  .arg(report.program, report.when.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
              page.Font(9));
    const QFont section = page.Font(10.5, true);
    const QFont body = page.Font(9);
    const double gap = page.Line(body) * 0.8;

    page.Skip(gap);
    page.Text(QStringLiteral("Постоянные контура"), section);
    page.Pairs(report.constants, body);

    page.Skip(gap);
    page.Text(QStringLiteral("Исходные данные"), section);
    page.Pairs({{report.power.caption, QStringLiteral("введено ") + TypedForPage(report.power.typed) +
                                           QStringLiteral(", принято ") + report.power.read},
                {report.drop.caption, QStringLiteral("введено ") + TypedForPage(report.drop.typed) +
                                          QStringLiteral(", принято ") + report.drop.read}},
               body);

    // selected_group must lie within 1 to the number of groups; the index is not checked.
    const GroupFigures& selected = report.groups[report.selected_group - 1];
    page.Skip(gap);
    page.Text(QStringLiteral("Выбранная группа: ") + selected.caption, section);
    QList<QPair<QString, QString>> results;
    for (int column = 0; column < kGroupColumns; ++column) {
      // Heading 0 belongs to the group caption, so result column 0 takes heading 1.
      results << qMakePair(report.headings.value(column + 1), CellText(selected, column));
    }
    page.Pairs(results, body);

    page.Skip(gap);
    page.Text(QStringLiteral("Все группы"), section);
    QList<QStringList> rows;
    for (const GroupFigures& group : report.groups) {
      QStringList row{group.caption};
      for (int column = 0; column < kGroupColumns; ++column) row << CellText(group, column);
      rows << row;
    }
    page.Table(report.headings, rows, 8, report.selected_group - 1);

    page.Skip(gap);
    // The rest of the page, but no taller than 0.55 of its width, about 1169 units.
    const double chart_height =
        std::min(area.bottom() - page.y(), area.width() * 0.55);
    // With room for eight body lines or less the chart is left out.
    if (chart_height > page.Line(body) * 8) {
      PaintGroupsChart(painter, QRectF(area.left(), page.y(), area.width(), chart_height),
                       page.Font(7.5), report.groups);
    }
    painter.end();
  }
  // The writer names no author and no subject: they are added after it.
  const QDateTime when = report.when.toUTC();
  // Title and Creator are given again because the new dictionary replaces the writer's. On failure
  // the bytes are dropped, and WriteReport reports an empty result as an error.
  if (!AppendPdfInfo(bytes, {{"Title", Title(report)},
                             {"Author", Author(report)},
                             {"Subject", kPdfSubject},
                             {"Creator", report.program},
                             {"Producer", QStringLiteral("Qt " QT_VERSION_STR)},
                             {"CreationDate", when.toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))}})) {
    return {};
  }
  return bytes;
}

}  // namespace window
