// Writes a file the user exports to a place of their choosing (a report, a vault file, a dotenv
// file). The bytes go to a temporary file beside the target, its mode set before the first byte,
// which is then renamed over the path: a symbolic link planted at the path is replaced by the new
// file, never written through to what it names, and a failure leaves the path as it was. The
// target's folder must exist (it is the one the user picked). The umask applies to `mode`, as it
// does to any file the user creates. Any thread; no state.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace ExportFileWriter {

// Mode of a file that holds secrets (a vault in either form).
inline constexpr mode_t kPrivateMode = 0600;
// Mode of a file meant to be shared (a report), narrowed by the process's umask as any new file.
inline constexpr mode_t kSharedMode = 0666;

// True on success; on failure the path is untouched and `error` (when given) says why.
bool write(const QString& path, const QByteArray& bytes, mode_t mode, QString* error = nullptr);

}  // namespace ExportFileWriter
