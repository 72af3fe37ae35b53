// The document information of a finished PDF: an incremental update appended to the file, with
// a new Info dictionary (title, creator, producer, creation date and subject), one cross-reference
// section and a trailer that points back at the previous one. The page content is not touched.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>

namespace ReportPdfInfo {

struct Entries {
  QString title;
  QString creator;
  QString producer;
  QString subject;
  QDateTime created;
};

// The document with the update appended; false (and the document unchanged) when its trailer
// cannot be read.
bool appendInfo(QByteArray& document, const Entries& entries);

// Qt writes whole-point page sizes: rewrites every "/MediaBox [0 0 W H]" of `written` to `wanted`
// in place, where both print to the same length (as "%f" numbers do), so no offset moves. False
// when no page box was found.
bool setMediaBox(QByteArray& document, QSize written, QSizeF wanted);

// A text as a PDF string: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfString(const QString& text);
// "D:YYYYMMDDHHmmSS+HH'mm'".
QByteArray pdfDate(const QDateTime& moment);
// The XMP packet that carries the same entries.
QByteArray xmpPacket(const Entries& entries);

}  // namespace ReportPdfInfo
