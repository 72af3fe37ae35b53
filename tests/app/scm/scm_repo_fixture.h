// Real git repositories for the source-control tests, made with git itself in the test's
// temporary HOME, and a git wrapper that logs every run and can hold or fail one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "scm/git_file_status.h"

#include <ostream>

inline void PrintTo(const GitFileStatus& status, std::ostream* out) {
  *out << '"' << status.index.toLatin1() << status.workTree.toLatin1() << ' ' << status.relativePath.toStdString() << '"';
}

namespace scmtest {

// Generous: a loaded machine running sanitizer builds starts each git process slowly.
inline constexpr std::chrono::milliseconds kPatience{120000};
bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds deadline = kPatience);

// The relative paths of status rows, in their order.
QStringList pathsOf(const QList<GitFileStatus>& rows);

// Runs git in `folder` (GIT_CONFIG_NOSYSTEM=1, a fixed author); a failure fails the test unless
// `allowFailure`. Arguments are passed as bytes, so names need not be UTF-8.
QByteArray git(const QString& folder, const QList<QByteArray>& arguments, bool allowFailure = false);
// Writes a file by its name's bytes (its folders made first).
void writeBytes(const QByteArray& path, const QByteArray& content);
// Writes a file and sets its modification time two minutes back: with its size unchanged, git
// has to read the file (through its clean filter) to tell whether it changed.
void writeAged(const QByteArray& path, const QByteArray& content);
QByteArray readBytes(const QByteArray& path);

class ScmRepo {
 public:
  ScmRepo();
  QString root() const { return root_; }
  QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
  // A repository with one commit of `files` (name bytes to content) on "main".
  QString makeRepo(const QString& relative, const QList<std::pair<QByteArray, QByteArray>>& files) const;
  // The repository of every case the list must handle: a merge that left c.txt "UU" and
  // both.txt "AA"; "old name.txt" renamed to "new -> name.txt" and staged; mm.txt "MM",
  // added.txt "A ", del.txt " D", orig.txt moved to moved.txt and added with -N (" R"); " M" on
  // "*", A.txt, a.txt, b.txt, qu"ote.txt, "new\nline.txt", café.txt and the Latin-1 caf\xe9.txt
  // and caf\xe8.txt; untracked "build2/" and "my file.txt".
  QString makeEveryCaseRepo(const QString& relative) const;
  // Adds the repository `origin` as the submodule at `path` of `superproject`, checked out with
  // its own submodules, and commits it; returns the submodule's folder.
  static QString addSubmodule(const QString& superproject, const QString& path, const QString& origin);

 private:
  QTemporaryDir dir_;
  QString root_;
};

// A git that logs its arguments (one run a record) and then runs the real one; while the hold
// file exists a run waits, while the fail file exists it prints an error and exits 128.
class GitWrapper {
 public:
  explicit GitWrapper(const QString& folder);
  ~GitWrapper();
  QString program() const { return folder_ + QStringLiteral("/git"); }
  // Every run so far, each as its argument list.
  QList<QStringList> runs() const;
  // Runs whose arguments contain `argument`.
  int runsWith(const QString& argument) const;
  void setHold(bool hold) const;
  void setFail(bool fail) const;
  // The number of runs waiting at the hold.
  int held() const;
  // The number of runs waiting at the hold with `argument` among their arguments: a refresh the
  // store starts meanwhile (a status read) waits there too.
  int heldWith(const QString& argument) const;

 private:
  QString folder_;
};

}  // namespace scmtest
