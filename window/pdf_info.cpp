/*
 * Patches PDF metadata by text search instead of parsing: it finds the last trailer, pulls the
 * needed references out with regular expressions, builds one update string and appends it. Offsets
 * are the old size plus what the update already holds, so the order of the appends matters. The
 * caller's bytes change only in the last step, after the checks have passed.
 */
#include "window/pdf_info.h"

#include <QRegularExpression>

namespace window {
namespace {

// "<FEFF...>": the text as a PDF text string in UTF-16BE, hex-encoded (no escapes needed).
QByteArray TextString(const QString& text) {
  QByteArray utf16;
  utf16.append(char(0xFE)).append(char(0xFF));
  // High byte first: U+041E becomes 04 1E.
  for (const QChar c : text) utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  return '<' + utf16.toHex().toUpper() + '>';
}

}  // namespace

bool AppendPdfInfo(QByteArray& pdf, const QList<QPair<QByteArray, QString>>& entries) {
  const qsizetype trailer_at = pdf.lastIndexOf("trailer");
  if (trailer_at < 0) return false;
  const QString trailer = QString::fromLatin1(pdf.mid(trailer_at));
  const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
  const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R")).match(trailer);
  const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
  const auto id = QRegularExpression(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])")).match(trailer);
  const auto start = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$")).match(trailer);
  if (!size.hasMatch() || !root.hasMatch() || !info.hasMatch() || !start.hasMatch()) return false;

  QByteArray update;
  if (!pdf.endsWith('\n')) update += '\n';
  // Taken after the optional newline, so it points at the object number itself: 1000 bytes without
  // a final newline give 1001.
  const qsizetype object_at = pdf.size() + update.size();
  update += info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " obj\n<<\n";
  for (const auto& [key, value] : entries) {
    // Dates ("D:20261216230000+00'00'") are plain ASCII strings.
    const bool date = key == "CreationDate" || key == "ModDate";
    update += '/' + key + ' ' + (date ? '(' + value.toLatin1() + ')' : TextString(value)) + '\n';
  }
  update += ">>\nendobj\n";
  const qsizetype xref_at = pdf.size() + update.size();
  update += "xref\n" + info.captured(1).toLatin1() + " 1\n";
  // A cross-reference entry is 20 bytes wide, hence the zero padding and the blank before the
  // newline: offset 1001 becomes 0000001001.
  update += QByteArray::number(object_at).rightJustified(10, '0') + ' ' +
            info.captured(2).toLatin1().rightJustified(5, '0') + " n \n";
  update += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Info " +
            info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " R\n/Root " +
            root.captured(1).toLatin1() + " R\n";
  if (id.hasMatch()) update += "/ID " + id.captured(1).toLatin1() + '\n';
  update += "/Prev " + start.captured(1).toLatin1() + "\n>>\nstartxref\n" +
            QByteArray::number(xref_at) + "\n%%EOF\n";
  pdf += update;
  return true;
}

}  // namespace window
