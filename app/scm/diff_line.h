// One line of a diff as shown, and one file's lines of a diff of several files.
#pragma once

#include <QList>
#include <QString>

struct DiffLine {
  enum class Kind { header, add, remove, context };
  qint64 id = 0;  // position in its list, from 0 without gaps
  QString text;   // the line as printed, marker included, without its line feed
  Kind kind = Kind::context;
  bool operator==(const DiffLine&) const = default;
};

struct DiffFileSection {
  QString id;    // the same as `path` for sections the parser makes
  QString path;  // relative to the worktree, or "file-N" when no header names it
  QList<DiffLine> lines;
  bool operator==(const DiffFileSection&) const = default;
};
