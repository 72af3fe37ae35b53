// The one reader of files that transcripts or file events name: only absolute paths, opened
// without blocking (a FIFO cannot hang the caller), and only regular files of at most 8 MiB.
// Anything else cannot be read. Safe from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace SafeFile {

inline constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

std::optional<QByteArray> read(const QString& path);
// The file as text; bytes that are not valid UTF-8 also mean it cannot be read.
std::optional<QString> readText(const QString& path);

}  // namespace SafeFile
