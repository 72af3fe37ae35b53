// Reads a small file that comes from outside (a committed file, a ".git" file, a store under
// ~/.ambrel) without ever blocking: only a regular file of at most `maxBytes` is read; a FIFO, a
// device, a folder, a symbolic link to any of those, or a larger file gives none.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace BoundedFile {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes);
// The prefix form: the first `maxBytes` bytes of a regular file of any size (the whole file when
// smaller); none for anything that is not a regular file, as read() refuses it.
std::optional<QByteArray> readPrefix(const QString& path, qint64 maxBytes);

// A store file as its owner finds it at load.
struct StoreRead {
  enum class State { absent, read, unreadable };
  State state = State::absent;
  QByteArray bytes;  // the file's bytes when `read`
};

// Like read(), but a symbolic link at the path itself is not followed, and a path that is there
// but cannot be read (a FIFO, socket, device, folder, link, a file over the cap) is told apart from
// one that is not there: the caller sets it aside as it does an undecodable store.
StoreRead readStore(const QString& path, qint64 maxBytes);

// readStore() for a store with no words of its own for an unreadable file: the bytes when read;
// none when absent or unreadable, an unreadable path being renamed aside under the corrupt-store
// rule and the user told once.
std::optional<QByteArray> readStoreSettingAside(const QString& path, qint64 maxBytes);

// Opens `file` for reading in chunks only when the path itself is a regular file (a link, FIFO,
// device or folder is refused without blocking); false otherwise. For files of no fixed cap.
bool openRegular(QFile& file);

// The cap for a store file the app writes itself (settings, indexes, ledgers, logs of events).
inline constexpr qint64 kStoreFileLimit = 32 * 1024 * 1024;

}  // namespace BoundedFile
