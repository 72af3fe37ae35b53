// Screenshots on disk: the shots folder ~/.ambrel/shots, writing a PNG there under a prefix and
// a time stamp, and pruning old shots. Screen capture and text recognition come with the capture
// tools.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace CaptureService {

inline constexpr qint64 maxShotAgeSeconds = 86400;
inline constexpr qint64 maxShotBytes = 52428800;  // 50 MiB

QString shotsFolder();
// <folder>/<prefix>-<yyyyMMdd-HHmmss-zzz>.png (a counter added on a clash); none when the folder
// or the file cannot be written. Prunes the folder afterwards, keeping the new file.
std::optional<QString> writePNG(const QByteArray& data, const QDateTime& at, const QString& prefix);
// Deletes PNG shots older than a day or beyond 50 MiB in total (newest kept first).
void pruneShots(const QString& folder, const std::optional<QString>& protecting, const QDateTime& now);

}  // namespace CaptureService
