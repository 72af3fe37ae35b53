// File names as the system holds them: bytes that need not be UTF-8. A name decodes to text that
// keeps every byte: valid UTF-8 as usual, each byte of an invalid sequence as the lone code unit
// U+DC80 + (byte - 0x80), so two names never collide and `encode` gives the bytes back.
// `display` shows those stand-ins as U+FFFD.
#pragma once

#include <QByteArray>
#include <QString>

namespace NativeName {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);
QString display(const QString& name);

}  // namespace NativeName
