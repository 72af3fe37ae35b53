#include "report/pdf/report_pdf_info.h"

#include <QRegularExpression>

namespace ReportPdfInfo {

namespace {

// The last trailer's /Size and /Root and the offset after the last "startxref".
struct Trailer {
  qint64 size = 0;
  QByteArray root;
  qint64 startXref = -1;
};

bool readTrailer(const QByteArray& document, Trailer& out) {
  const qsizetype trailerAt = document.lastIndexOf("trailer");
  const qsizetype startAt = document.lastIndexOf("startxref");
  if (trailerAt < 0 || startAt < trailerAt) return false;
  const QString tail = QString::fromLatin1(document.mid(trailerAt));
  const QRegularExpressionMatch size = QRegularExpression(QStringLiteral(R"(/Size\s+(\d+))")).match(tail);
  const QRegularExpressionMatch root = QRegularExpression(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))")).match(tail);
  const QRegularExpressionMatch start =
      QRegularExpression(QStringLiteral(R"(startxref\s+(\d+))")).match(QString::fromLatin1(document.mid(startAt)));
  if (!size.hasMatch() || !root.hasMatch() || !start.hasMatch()) return false;
  out.size = size.captured(1).toLongLong();
  out.root = root.captured(1).toLatin1();
  out.startXref = start.captured(1).toLongLong();
  return out.size > 0;
}

QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QByteArray pdfString(const QString& text) {
  QByteArray bytes("\xFE\xFF", 2);
  for (QChar unit : text) {
    bytes.append(char(unit.unicode() >> 8));
    bytes.append(char(unit.unicode() & 0xFF));
  }
  return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray pdfDate(const QDateTime& moment) {
  const int offset = moment.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return "D:" + moment.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
         QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
         QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

bool setMediaBox(QByteArray& document, QSize written, QSizeF wanted) {
  const QByteArray from = "/MediaBox [0 0 " + QByteArray::number(double(written.width()), 'f', 6) + ' ' +
                          QByteArray::number(double(written.height()), 'f', 6) + ']';
  const QByteArray to = "/MediaBox [0 0 " + QByteArray::number(wanted.width(), 'f', 6) + ' ' +
                        QByteArray::number(wanted.height(), 'f', 6) + ']';
  if (from.size() != to.size() || !document.contains(from)) return false;
  document.replace(from, to);
  return true;
}

bool appendInfo(QByteArray& document, const Entries& entries) {
  Trailer trailer;
  if (!readTrailer(document, trailer)) return false;
  QByteArray update;
  if (!document.endsWith('\n')) update.append('\n');
  const qint64 infoNumber = trailer.size;
  const qint64 infoOffset = document.size() + update.size();
  update += QByteArray::number(infoNumber) + " 0 obj\n<<\n/Title " + pdfString(entries.title) + "\n/Creator " +
            pdfString(entries.creator) + "\n/Producer " + pdfString(entries.producer) + "\n/CreationDate (" +
            pdfDate(entries.created) + ")\n/Subject " + pdfString(entries.subject) + "\n>>\nendobj\n";
  const qint64 xrefOffset = document.size() + update.size();
  update += "xref\n" + QByteArray::number(infoNumber) + " 1\n" + QByteArray::number(infoOffset).rightJustified(10, '0') +
            " 00000 n \n";
  update += "trailer\n<<\n/Size " + QByteArray::number(infoNumber + 1) + "\n/Root " + trailer.root + "\n/Info " +
            QByteArray::number(infoNumber) + " 0 R\n/Prev " + QByteArray::number(trailer.startXref) + "\n>>\nstartxref\n" +
            QByteArray::number(xrefOffset) + "\n%%EOF\n";
  document += update;
  return true;
}

QByteArray xmpPacket(const Entries& entries) {
  const QString created = entries.created.toString(Qt::ISODate);
  const QString packet = QStringLiteral(
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
      " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
      "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%2</rdf:li></rdf:Alt></dc:description>\n"
      "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
      "<xmp:CreateDate>%4</xmp:CreateDate>\n"
      "<pdf:Producer>%5</pdf:Producer>\n"
      "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
  return packet.arg(xmlEscaped(entries.title), xmlEscaped(entries.subject), xmlEscaped(entries.creator), created,
                    xmlEscaped(entries.producer))
      .toUtf8();
}

}  // namespace ReportPdfInfo
