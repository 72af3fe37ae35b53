// The values git's answers are parsed into: a probed repository, its branches and worktrees, and
// the status of one worktree. Plain values, safe to hand between threads.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

struct GitWorktree {
  QString path;                    // symbolic links resolved
  std::optional<QString> branch;   // short name; absent when detached
  QString head;                    // commit id; empty when git printed none
  bool isMain = false;             // the first entry kept from the list
  std::optional<QString> locked;   // the reason, or empty when git gave none
  std::optional<QString> prunable; // the reason, or empty
  bool operator==(const GitWorktree&) const = default;
};

struct GitBranch {
  QString name;                         // without "refs/heads/"
  std::optional<QString> checkedOutAt;  // the worktree that has it checked out
  bool operator==(const GitBranch&) const = default;
};

struct GitRepo {
  QString root;       // top of the checkout holding the probed folder
  QString mainRoot;   // top of the main checkout; equals root without one
  QString identity;   // the common git directory, the same for every worktree of the repository
  QList<GitBranch> branches;
  QList<GitWorktree> worktrees;  // main checkout first
  bool worktreesListed = true;   // false when `worktree list` failed (the list is then empty)
  bool operator==(const GitRepo&) const = default;
};

struct GitStatus {
  int dirty = 0;   // entries of the short porcelain status, ignored ones not counted
  int ahead = 0;   // commits on HEAD that the reference lacks
  int behind = 0;  // commits on the reference that HEAD lacks
  std::optional<QString> upstream;
  std::optional<int> unpushedToUpstream;
  std::optional<int> unpulledFromUpstream;
  QStringList ignored;  // the ignored entries as git names them (a wholly ignored folder is one)
  bool operator==(const GitStatus&) const = default;
};

// One worktree's `git status --porcelain --ignored=matching -z` as the store's measure read it,
// handed whole to the views that list files, so that one read serves the rows and the files.
struct GitStatusListing {
  bool ok = false;
  QByteArray porcelain;  // the NUL-ended records as git wrote them, ignored ones ("!!") among them
  QString error;         // git's message when the read failed
  QStringList drivers;   // the filter drivers the read left out (contents compared unfiltered)
  bool operator==(const GitStatusListing&) const = default;
};

// The answer of a probe: a repository, git giving no usable answer (with why), or no repository.
struct RepoProbe {
  struct Unavailable {
    QString reason;
    bool operator==(const Unavailable&) const = default;
  };
  struct NotARepo {
    bool operator==(const NotARepo&) const = default;
  };
  std::variant<GitRepo, Unavailable, NotARepo> value;

  const GitRepo* repo() const { return std::get_if<GitRepo>(&value); }
  bool isNotARepo() const { return std::holds_alternative<NotARepo>(value); }
  const Unavailable* unavailable() const { return std::get_if<Unavailable>(&value); }
  bool operator==(const RepoProbe&) const = default;
};
