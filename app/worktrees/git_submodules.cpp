#include "worktrees/git_submodules.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kit/bounded_file.h"
#include "kit/text/native_name.h"
#include "worktrees/git_read.h"

namespace GitWorktrees {
namespace {

constexpr qint64 kDotGitFileLimit = 64 * 1024;

// Whether the bytes hold the mode git records for a gitlink (0160000) as an index entry holds
// it: the four big-endian bytes 00 00 e0 00. Found from each e0 byte, which memchr finds fast.
bool holdsGitlinkMode(const unsigned char* bytes, size_t size) {
  if (size < 4) return false;
  const unsigned char* end = bytes + size - 1;
  for (const unsigned char* at = bytes + 2; at < end; ++at) {
    at = static_cast<const unsigned char*>(std::memchr(at, 0xe0, static_cast<size_t>(end - at)));
    if (!at) return false;
    if (at[-2] == 0 && at[-1] == 0 && at[1] == 0) return true;
  }
  return false;
}

// The git folders whose index files a read may use; none when that cannot be told.
using GitDirs = std::optional<QStringList>;

// Names are bytes: each check goes to the system with the bytes git itself sees.
QByteArray systemBytes(const QString& path) { return NativeName::encode(path); }

bool entryExists(const QString& path) {
  struct stat info {};
  return ::stat(systemBytes(path).constData(), &info) == 0;
}

bool isFolderOnDisk(const QString& path) {
  struct stat info {};
  return ::stat(systemBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path with every link resolved, as git's own working folder is; the path itself when it
// cannot be resolved.
QString physical(const QString& path) {
  char* resolved = ::realpath(systemBytes(path).constData(), nullptr);
  if (!resolved) return path;
  const QString result = NativeName::decode(QByteArray(resolved));
  std::free(resolved);
  return result;
}

// The folder a `.git` entry stands for: the entry itself when it is a folder, else the one its
// "gitdir: " line names (relative to the entry's own folder); none when git would read the file
// differently or not at all.
std::optional<QString> gitDirOf(const QString& dotGit) {
  if (isFolderOnDisk(dotGit)) return dotGit;
  const std::optional<QByteArray> bytes = BoundedFile::read(dotGit, kDotGitFileLimit);
  if (!bytes || !bytes->startsWith("gitdir: ")) return std::nullopt;
  QByteArray named = bytes->mid(8);
  while (named.endsWith('\n') || named.endsWith('\r')) named.chop(1);
  if (named.isEmpty() || named.contains('\0')) return std::nullopt;
  return QDir::cleanPath(QDir(QFileInfo(dotGit).path()).absoluteFilePath(NativeName::decode(named)));
}

// Reads the file to its end a chunk at a time, the last three bytes of one kept before the next
// so that a mode across two chunks is found; true also when a read fails.
bool readsGitlinkMode(int fd) {
  constexpr size_t kChunk = 1 << 20;
  std::vector<unsigned char> buffer(kChunk + 3);
  size_t kept = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data() + kept, kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return true;
    if (got == 0) return false;
    const size_t size = kept + static_cast<size_t>(got);
    if (holdsGitlinkMode(buffer.data(), size)) return true;
    kept = std::min<size_t>(3, size);
    std::memmove(buffer.data(), buffer.data() + size - kept, kept);
  }
}

// Whether the file's bytes hold a gitlink's mode anywhere. An index without a gitlink never
// does; one with those bytes in another field (a size, a time, a hash) now and then does, which
// costs one listing. A missing file holds none; one that cannot be read may hold some.
bool mayHoldGitlink(const QString& path) {
  const int fd = ::open(systemBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
  struct stat info {};
  const bool may = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || readsGitlinkMode(fd);
  ::close(fd);
  return may;
}

// The index of a git folder and, for a split index, its shared parts beside it; none when the
// folder cannot be listed.
std::optional<QStringList> indexFiles(const QString& gitDir) {
  QStringList files{gitDir + QStringLiteral("/index")};
  DIR* folder = ::opendir(systemBytes(gitDir).constData());
  if (!folder) {
    if (errno == ENOENT || errno == ENOTDIR) return files;
    return std::nullopt;
  }
  while (const dirent* entry = ::readdir(folder))
    if (std::strncmp(entry->d_name, "sharedindex.", 12) == 0)
      files.append(gitDir + QLatin1Char('/') + NativeName::decode(QByteArray(entry->d_name)));
  ::closedir(folder);
  return files;
}

bool anyIndexMayHoldGitlinks(const GitDirs& gitDirs) {
  if (!gitDirs) return true;
  for (const QString& gitDir : *gitDirs) {
    const std::optional<QStringList> files = indexFiles(gitDir);
    if (!files) return true;
    for (const QString& file : *files)
      if (mayHoldGitlink(file)) return true;
  }
  return false;
}

// Every git folder git may take from `folder` up: at each level the `.git` folder or the one a
// `.git` file names, and the level itself when it holds a HEAD (a bare repository). Variables
// that point git elsewhere leave it unsure.
GitDirs gitDirsFrom(const QString& folder) {
  for (const char* variable : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_COMMON_DIR"})
    if (qEnvironmentVariableIsSet(variable)) return std::nullopt;
  QStringList gitDirs;
  for (QDir level(physical(folder));;) {
    const QString dotGit = level.filePath(QStringLiteral(".git"));
    struct stat info {};
    if (::lstat(systemBytes(dotGit).constData(), &info) == 0) {
      const std::optional<QString> gitDir = gitDirOf(dotGit);
      if (!gitDir && entryExists(dotGit)) return std::nullopt;
      if (gitDir) gitDirs.append(*gitDir);
    }
    if (entryExists(level.filePath(QStringLiteral("HEAD")))) gitDirs.append(level.path());
    if (!level.cdUp()) break;
  }
  return gitDirs;
}

// The paths, relative to `folder`, of the gitlinks of its worktree's index: one `ls-files`,
// which reads the index only; none when git could not list them.
std::optional<QStringList> gitlinkPaths(const QString& folder) {
  const Output listed = runRead(readCommand(
      folder, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z"), QStringLiteral("--"), QStringLiteral(":/")},
      QStringList()));
  if (listed.status != 0) return std::nullopt;
  QStringList paths;
  QSet<QByteArray> seen;  // an unmerged gitlink comes once per stage
  // Each entry is "<mode> <object> <stage>\t<path>".
  for (const QByteArray& entry : listed.rawOut.split('\0')) {
    if (!entry.startsWith("160000 ")) continue;
    const QByteArray path = entry.mid(entry.indexOf('\t') + 1);
    if (entry.contains('\t') && !seen.contains(path)) {
      seen.insert(path);
      paths.append(NativeName::decode(path));
    }
  }
  return paths;
}

// Whether git takes `folder` as the repository's worktree: core.worktree, when set, resolved
// from the git folder (the nearest one found), names it too.
bool worktreeIsTheFolder(const ReadConfig& config, const QStringList& gitDirs, const QString& folder) {
  if (!config.worktree) return true;
  if (gitDirs.isEmpty()) return false;
  return physical(QDir(gitDirs.first()).absoluteFilePath(*config.worktree)) == physical(folder);
}

struct Scanner {
  SubmoduleScan scan;
  QSet<QString> seen;  // the folders visited, links resolved

  // git runs its child in a submodule with that submodule's `.git` as its git folder and the
  // submodule's folder as its worktree, unless core.worktree says otherwise; the child does the
  // same in the submodules of its own index.
  void visit(const QString& folder, const GitDirs& gitDirs) {
    const ReadConfig config = readConfig(folder);
    for (const QString& name : config.drivers)
      if (!scan.drivers.contains(name)) scan.drivers.append(name);
    if (!gitDirs || !worktreeIsTheFolder(config, *gitDirs, folder)) scan.complete = false;
    if (!scan.complete || !anyIndexMayHoldGitlinks(gitDirs)) return;
    const std::optional<QStringList> paths = gitlinkPaths(folder);
    if (!paths) {
      scan.complete = false;
      return;
    }
    for (const QString& path : *paths) {
      const QString submodule = QDir::cleanPath(folder + QLatin1Char('/') + path);
      const QString dotGit = submodule + QStringLiteral("/.git");
      if (!entryExists(dotGit)) continue;  // not checked out: git does not look inside
      const QString key = physical(submodule);
      if (seen.contains(key)) continue;
      seen.insert(key);
      scan.folders.append(submodule);
      const std::optional<QString> gitDir = gitDirOf(dotGit);
      visit(submodule, gitDir ? GitDirs{QStringList{*gitDir}} : GitDirs{});
      if (!scan.complete) return;
    }
  }
};

}  // namespace

SubmoduleScan scanSubmodules(const QString& folder) {
  const QString top = physical(folder);
  Scanner scanner;
  scanner.seen.insert(top);
  scanner.visit(top, gitDirsFrom(top));
  return scanner.scan;
}

bool indexMayHoldGitlinks(const QString& folder) { return anyIndexMayHoldGitlinks(gitDirsFrom(folder)); }

}  // namespace GitWorktrees
