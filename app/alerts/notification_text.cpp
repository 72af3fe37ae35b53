#include "alerts/notification_text.h"

#include <QStringList>
#include <vector>

#include "kit/text/graphemes.h"

namespace NotificationText {
namespace {

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// The Unicode space separators and the tab (all in the basic plane), not line breaks.
bool isPreviewBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedOfBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isPreviewBlank(text.at(begin))) ++begin;
  while (end > begin && isPreviewBlank(text.at(end - 1))) --end;
  return text.sliced(begin, end - begin);
}

char32_t firstScalarAt(const QString& text, qsizetype at) {
  const QChar c = text.at(at);
  if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, text.at(at + 1));
  return c.unicode();
}

// The pieces between line breaks and tabs, trimmed, empty ones left out, joined by spaces.
QString previewLine(const QString& text) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  QStringList pieces;
  qsizetype pieceStart = 0;
  auto closePiece = [&](qsizetype end) {
    const QString piece = trimmedOfBlanks(text.sliced(pieceStart, end - pieceStart));
    if (!piece.isEmpty()) pieces << piece;
  };
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const char32_t first = firstScalarAt(text, bounds[i]);
    if (!isLineBreak(first) && first != U'\t') continue;
    closePiece(bounds[i]);
    pieceStart = bounds[i + 1];
  }
  closePiece(text.size());
  return pieces.join(QLatin1Char(' '));
}

}  // namespace

std::optional<QString> preview(const QString& text, int cap) {
  const QString line = previewLine(text);
  if (line.isEmpty()) return std::nullopt;
  const std::vector<qsizetype> bounds = Graphemes::boundaries(line);
  const qsizetype count = static_cast<qsizetype>(bounds.size()) - 1;
  const qsizetype limit = std::max(cap, 0);
  if (count <= limit) return line;
  const qsizetype floorAt = limit * 3 / 4;
  qsizetype cut = limit;
  for (qsizetype i = limit - 1; i >= 0; --i) {
    const bool isSpace = bounds[i + 1] - bounds[i] == 1 && line.at(bounds[i]) == u' ';
    if (!isSpace) continue;
    if (i > floorAt) cut = i;
    break;
  }
  return trimmedOfBlanks(line.first(bounds[cut])) + QStringLiteral("...");
}

QString escapeMarkup(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'>')
      out += QStringLiteral("&gt;");
    else
      out += c;
  }
  return out;
}

}  // namespace NotificationText
