#include "kit/export_file_writer.h"

#include <QFile>

#include "kit/atomic_file_writer.h"

namespace ExportFileWriter {
namespace {

// The process's umask, read without changing it (umask(2) would, for every thread at once).
mode_t currentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));  // the kernel's own file: never a FIFO
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
  }
  return 022;
}

}  // namespace

bool write(const QString& path, const QByteArray& bytes, mode_t mode, QString* error) {
  // The rename replaces a link at the path itself; the user's folder is never created for them.
  const AtomicFileWriter::Options options{mode_t(mode & ~currentUmask()), false, false};
  return AtomicFileWriter::write(path, bytes, options, error);
}

}  // namespace ExportFileWriter
