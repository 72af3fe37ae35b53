// One heading of a markdown outline; positions count user-perceived characters.
#pragma once

#include <QString>
#include <QStringList>

struct MarkdownHeading {
  int level = 0;         // 1 to 6
  QString title;
  QStringList path;      // enclosing titles, outermost first, then this title
  qsizetype offset = 0;  // the heading's first character that is not a space or tab
  qsizetype rangeStart = 0;  // [rangeStart, rangeEnd): the section, from `offset`
  qsizetype rangeEnd = 0;

  bool contains(qsizetype position) const { return rangeStart <= position && position < rangeEnd; }
  bool operator==(const MarkdownHeading&) const = default;
};
