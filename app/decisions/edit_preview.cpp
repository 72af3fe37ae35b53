#include "decisions/edit_preview.h"

#include <QJsonArray>

namespace EditPreview {
namespace {

// One side of the change: its first lines, then how many more there are.
void addSide(QList<Line>& out, const QString& text, Line::Kind kind) {
  if (text.isEmpty()) return;
  QStringList split = text.split(QLatin1Char('\n'));
  if (split.size() > 1 && split.last().isEmpty()) split.removeLast();  // a final line break ends, not adds, a line
  const qsizetype shown = std::min<qsizetype>(split.size(), kLinesPerSide);
  for (qsizetype i = 0; i < shown; ++i) {
    QString line = split.at(i);
    line.replace(QLatin1Char('\t'), QStringLiteral("  "));
    if (line.size() > kLineChars) line = line.left(kLineChars - 1) + QChar(0x2026);
    out.append({kind, line});
  }
  if (split.size() > shown) out.append({Line::Kind::more, QString::number(split.size() - shown)});
}

QString stringOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

}  // namespace

QList<Line> lines(const QString& toolName, const QJsonObject& toolInput) {
  QList<Line> out;
  if (toolName == QLatin1String("Edit")) {
    addSide(out, stringOf(toolInput, "old_string"), Line::Kind::removed);
    addSide(out, stringOf(toolInput, "new_string"), Line::Kind::added);
  } else if (toolName == QLatin1String("MultiEdit")) {
    // Each edit's lines in turn, as far as the first few edits go.
    const QJsonArray edits = toolInput.value(QStringLiteral("edits")).toArray();
    for (qsizetype i = 0; i < edits.size() && i < kLinesPerSide; ++i) {
      const QJsonObject edit = edits.at(i).toObject();
      addSide(out, stringOf(edit, "old_string"), Line::Kind::removed);
      addSide(out, stringOf(edit, "new_string"), Line::Kind::added);
    }
  } else if (toolName == QLatin1String("Write")) {
    addSide(out, stringOf(toolInput, "content"), Line::Kind::added);
  }
  return out;
}

}  // namespace EditPreview
