// Writes a whole file atomically: a temporary file in the same folder, its mode set before the
// first byte, then renamed over the target. Readers see the old file or the new one, never half.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace AtomicFileWriter {

struct Options {
  mode_t mode = 0600;          // mode of the new file
  bool keepExistingMode = false;  // an existing target keeps its own mode instead
  bool createFolder = true;    // missing parent folders are created (mode 0700)
};

// True on success; on failure the target is untouched and `error` says why.
bool write(const QString& path, const QByteArray& data, const Options& options, QString* error = nullptr);
inline bool write(const QString& path, const QByteArray& data, QString* error = nullptr) {
  return write(path, data, Options{}, error);
}

}  // namespace AtomicFileWriter
