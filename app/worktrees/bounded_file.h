// Reads a small file that comes from outside (a committed file, a ".git" file) without ever
// blocking: only a regular file of at most `maxBytes` is read; a FIFO, a device, a folder, a
// symbolic link to any of those, or a larger file gives none.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace BoundedFile {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

}  // namespace BoundedFile
