// The sync folder's own entries, reached without following links. The chosen folder is opened as
// the user named it; "ambrel" inside it, its "vaults" folder and every file of ours in them are
// opened by name from their folder's descriptor with O_NOFOLLOW, so a link planted where one of
// ours should be fails instead of sending reads, writes or removals elsewhere. Files are read
// only when they are regular files under a cap (never a FIFO, socket or device, never opened),
// and written by a temporary file renamed over the target in the same folder. Any thread; an
// object is used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// Why the sync folder's files could not be used.
struct VaultSyncFolderFailure {
  enum class Kind { denied, ioFailed, noICloud };
  Kind kind = Kind::ioFailed;
  QString text;  // the system's description
  bool operator==(const VaultSyncFolderFailure&) const = default;
};

class VaultSyncDirectory {
 public:
  using Failure = VaultSyncFolderFailure;
  enum class Where { root, vaults };

  struct Read {
    enum class State { absent, read, refused };
    State state = State::absent;
    QByteArray bytes;  // read
    Failure failure;   // refused: a link, FIFO, socket, device, folder, a file over the cap, an I/O error
  };

  // Opens `root` (a folder inside the chosen folder) and its vaults/. With `create`, the chosen
  // folder, root and vaults/ are made (mode 0700) when missing; without, missing ones are simply
  // absent. A link or a non-folder at root or vaults/ is a failure.
  static std::variant<VaultSyncDirectory, Failure> open(const QString& root, bool create);

  VaultSyncDirectory(VaultSyncDirectory&& other) noexcept;
  VaultSyncDirectory& operator=(VaultSyncDirectory&& other) noexcept;
  VaultSyncDirectory(const VaultSyncDirectory&) = delete;
  VaultSyncDirectory& operator=(const VaultSyncDirectory&) = delete;
  ~VaultSyncDirectory();

  bool has(Where where) const { return fd(where) >= 0; }
  // Something (of any type, a link included) is at the name.
  bool exists(Where where, const QString& name) const;
  Read read(Where where, const QString& name, qint64 maxBytes) const;
  std::optional<Failure> write(Where where, const QString& name, const QByteArray& bytes) const;
  // A missing file is no error; a folder there is.
  std::optional<Failure> remove(Where where, const QString& name) const;
  // Every name in the folder, hidden ones included, sorted; empty when the folder is absent.
  std::variant<QStringList, Failure> names(Where where) const;
  // Removes the folder when it is empty; a folder still holding something stays, and has() then
  // still answers true for it.
  std::optional<Failure> removeFolderIfEmpty(Where where);

  // Permission and read-only file systems are the user's to fix; anything else is an I/O failure.
  static Failure failureOf(int error);

 private:
  VaultSyncDirectory() = default;
  int fd(Where where) const { return where == Where::root ? root_ : vaults_; }
  int parent_ = -1;
  int root_ = -1;
  int vaults_ = -1;
  QByteArray rootName_;
};
