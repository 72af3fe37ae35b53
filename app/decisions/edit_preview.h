// What an edit request changes, as the few lines a prompt shows: the old text's lines marked
// removed, then the new text's marked added, each side cut to a few lines with a count of the
// rest, each line cut to a readable length. Edit gives its old and new strings, MultiEdit each
// of its edits in turn, Write its content as added lines; any other tool gives nothing. Pure.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace EditPreview {

inline constexpr int kLinesPerSide = 4;
inline constexpr int kLineChars = 160;

struct Line {
  enum class Kind { removed, added, more };
  Kind kind = Kind::added;
  QString text;  // the line without its marker; for `more`, how many lines were left out
  bool operator==(const Line&) const = default;
};

QList<Line> lines(const QString& toolName, const QJsonObject& toolInput);

}  // namespace EditPreview
