// The document information of a finished PDF: an incremental update appended to the file, with
// a new Info dictionary (title, creator, producer, creation date and subject), one cross-reference
// section and a trailer that points back at the previous one. The page content is not touched.
#pragma once

#include <QByteArray>
#include <QDateTime>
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

// A text as a PDF string: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfString(const QString& text);
// "D:YYYYMMDDHHmmSS+HH'mm'".
QByteArray pdfDate(const QDateTime& moment);
// The XMP packet that carries the same entries.
QByteArray xmpPacket(const Entries& entries);

}  // namespace ReportPdfInfo
