// One file as git's porcelain status names it: its path relative to the worktree and the two
// status codes (X: the index, Y: the working tree), with the letter the lists show and the
// section the codes put it in.
#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "scm/source_control_area.h"

struct GitFileStatus {
  QString relativePath;  // decoded with NativeName; an untracked folder keeps its trailing "/"
  QChar index;
  QChar workTree;
  // A rename's or copy's source, as `relativePath` is given; empty for every other record.
  QString originalPath = {};

  // "U" for untracked, else the work-tree code, else the index code; none when both are blank.
  std::optional<QChar> badge() const;
  // untracked for "??", changes for a blank index code, staged otherwise (never conflicts).
  SourceControlArea area() const;
  // The codes of an unmerged path (a merge conflict): DD, AU, UD, UA, DU, AA, UU.
  bool isUnmerged() const;
  // A rename in the index or in the working tree (code R), whose source it names.
  bool isRename() const;

  bool operator==(const GitFileStatus&) const = default;
};

size_t qHash(const GitFileStatus& status, size_t seed = 0);

// Relative path to status, in git's order (keys compared as text; the order keeps ties).
class GitStatusMap {
 public:
  GitStatusMap() = default;
  explicit GitStatusMap(QList<GitFileStatus> statuses);

  const QList<GitFileStatus>& statuses() const { return statuses_; }
  const GitFileStatus* find(const QString& relativePath) const;
  qsizetype size() const { return statuses_.size(); }
  bool isEmpty() const { return statuses_.isEmpty(); }
  bool operator==(const GitStatusMap& other) const { return statuses_ == other.statuses_; }

 private:
  QList<GitFileStatus> statuses_;
  QHash<QString, qsizetype> indexByPath_;
};
