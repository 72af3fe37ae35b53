// Real git repositories in a temporary folder for the worktree tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

// How long a test waits for git work to come back: generous, since a loaded machine running
// sanitizer builds starts each git process slowly and a refresh runs dozens of them.
inline constexpr std::chrono::milliseconds kGitWorkWait{120000};

class GitFixture {
 public:
  GitFixture();
  // The temporary folder, symbolic links resolved.
  QString root() const { return root_; }
  QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }

  // Runs the real git in `folder` and returns its standard output; a failure fails the test.
  QString git(const QString& folder, const QStringList& arguments) const;
  // A repository with one commit on "main" at `relative`; returns its path.
  QString makeRepo(const QString& relative) const;
  // A commit of a new file in `folder`.
  void commit(const QString& folder, const QString& file, const QString& message) const;
  // Writes a file (and its folders).
  static void write(const QString& path, const QByteArray& bytes);
  // An executable shell script.
  static void writeScript(const QString& path, const QByteArray& body);

 private:
  QTemporaryDir dir_;
  QString root_;
};
