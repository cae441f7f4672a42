// Entries added to a finished PDF's document information dictionary (Author,
// Subject, ... beside the writer's Title and Creator), as an incremental update:
// the file as written stays byte for byte in front, followed by a new information
// dictionary under the old one's object number, its cross-reference section and a
// trailer that points back to the old one (/Prev). Readers take the new one.
//
//   QByteArray pdf = ...;   // QPdfWriter's output
//   AppendPdfInfo(pdf, {{"Title", "Отчёт"}, {"Author", "brinapp 1.0.0"}});
//   // pdfinfo: "Author:  brinapp 1.0.0"
//
// entries replace the whole dictionary: give every entry the file should keep.
// Texts are written as UTF-16BE strings, CreationDate and ModDate as they are given. Returns false, leaving pdf as it was, when
// pdf does not end in a classic trailer (xref table, /Root, /Info, startxref).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace window {

bool AppendPdfInfo(QByteArray& pdf, const QList<QPair<QByteArray, QString>>& entries);

}  // namespace window
