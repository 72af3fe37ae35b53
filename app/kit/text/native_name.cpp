#include "kit/text/native_name.h"

namespace NativeName {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80 stands for byte 0x80, U+DCFF for 0xFF

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF count as invalid).
int validSequenceLength(const QByteArray& bytes, qsizetype at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const qsizetype left = bytes.size() - at;
  auto byteAt = [&](int k) { return static_cast<unsigned char>(bytes[at + k]); };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && isContinuation(byteAt(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !isContinuation(byteAt(1)) || !isContinuation(byteAt(2))) return 0;
    if (lead == 0xE0 && byteAt(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byteAt(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !isContinuation(byteAt(1)) || !isContinuation(byteAt(2)) || !isContinuation(byteAt(3))) return 0;
    if (lead == 0xF0 && byteAt(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byteAt(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

bool isEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

QString decode(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  qsizetype runStart = 0;
  qsizetype at = 0;
  auto flushRun = [&] {
    if (at > runStart) text += QString::fromUtf8(bytes.constData() + runStart, at - runStart);
  };
  while (at < bytes.size()) {
    const int length = validSequenceLength(bytes, at);
    if (length > 0) {
      at += length;
      continue;
    }
    flushRun();
    text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
    ++at;
    runStart = at;
  }
  flushRun();
  return text;
}

QByteArray encode(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name.at(i).unicode();
    // A stand-in stays one only when it is not half of a surrogate pair.
    const bool paired = i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode());
    if (!isEscapedByte(unit) || paired) continue;
    bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
    bytes += static_cast<char>(unit - kEscapeBase);
    runStart = i + 1;
  }
  bytes += QStringView(name).mid(runStart).toUtf8();
  return bytes;
}

QString display(const QString& name) {
  QString shown = name;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const bool paired = i > 0 && QChar::isHighSurrogate(shown.at(i - 1).unicode());
    if (isEscapedByte(shown.at(i).unicode()) && !paired) shown[i] = QChar(QChar::ReplacementCharacter);
  }
  return shown;
}

}  // namespace NativeName
