#include "card/terminal_drop.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "screen/capture_service.h"
#include "card/card_drag_payload.h"
#include "kit/text/graphemes.h"

namespace TerminalDrop {
namespace {

const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");

bool needsEscape(char32_t c) {
  static const QString set = QStringLiteral(" \t\n\"'`$&;|<>()[]{}*?!#~^\\");
  return c < 0x10000 && set.contains(QChar(char16_t(c)));
}

QStringList localFiles(const QMimeData& data) {
  QStringList paths;
  if (!data.hasUrls()) return paths;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  return paths;
}

bool hasImage(const QMimeData& data) {
  return data.hasFormat(kPng) || data.hasFormat(kTiff) || data.hasImage();
}

// The image as PNG: the PNG bytes as given, else the TIFF (or decoded image) converted.
std::optional<QByteArray> pngBytes(const QMimeData& data) {
  if (data.hasFormat(kPng)) {
    const QByteArray bytes = data.data(kPng);
    if (!bytes.isEmpty()) return bytes;
  }
  QImage image;
  if (data.hasFormat(kTiff)) image = QImage::fromData(data.data(kTiff), "TIFF");
  if (image.isNull() && data.hasImage()) image = qvariant_cast<QImage>(data.imageData());
  if (image.isNull()) return std::nullopt;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return png;
}

bool usableText(const QMimeData& data) {
  if (!data.hasText()) return false;
  const QString text = data.text();
  if (text.isEmpty()) return false;
  // Cheap bound first: a text never has more characters than UTF-16 units.
  if (text.size() <= maxTextCharacters) return true;
  return qsizetype(Graphemes::boundaries(text).size()) - 1 <= maxTextCharacters;
}

}  // namespace

const QStringList& acceptedTypes() {
  static const QStringList types{QStringLiteral("text/uri-list"), kPng, kTiff, QStringLiteral("text/plain")};
  return types;
}

bool isCardDrag(const QMimeData& data) { return data.hasText() && CardDragPayload::isCardDrag(data.text()); }

bool hasControlCharacter(const QString& path) {
  for (const QChar c : path)
    if (c.unicode() < 32 || c.unicode() == 127) return true;
  return false;
}

QString escape(const QString& path) {
  QString out;
  out.reserve(path.size() + 8);
  for (qsizetype i = 0; i < path.size(); ++i) {
    const QChar c = path.at(i);
    if (needsEscape(c.unicode())) out.append(QLatin1Char('\\'));
    out.append(c);
  }
  return out;
}

bool accepts(const QMimeData& data) {
  if (isCardDrag(data)) return false;
  if (!localFiles(data).isEmpty()) return true;
  if (hasImage(data)) return true;
  return usableText(data);
}

Outcome resolve(const QMimeData& data, const QDateTime& now) {
  if (isCardDrag(data)) return CardDrag{};
  const Unsupported unsupported{data.formats()};
  if (const QStringList files = localFiles(data); !files.isEmpty()) {
    QString text;
    for (const QString& path : files) {
      if (hasControlCharacter(path)) return unsupported;
      text += escape(path) + QLatin1Char(' ');
    }
    return Text{text};
  }
  if (const auto png = hasImage(data) ? pngBytes(data) : std::nullopt) {
    const auto stored = CaptureService::writePNG(*png, now, QStringLiteral("drop"));
    if (!stored || hasControlCharacter(*stored)) return unsupported;
    return Text{escape(*stored) + QLatin1Char(' ')};
  }
  if (usableText(data)) return Text{data.text()};
  return unsupported;
}

}  // namespace TerminalDrop
