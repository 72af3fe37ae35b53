#include "browser/session_prompt_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "catalog/session_card.h"

namespace SessionPromptBuilder {

namespace {

bool endsPromptLine(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph || c == QChar(0x85);
}

}  // namespace

QString oneLine(const QString& field) {
  QString out = field;
  for (QChar& c : out)
    if (endsPromptLine(c)) c = u' ';
  return out;
}

QString jsonLiteral(const QString& text) {
  // An array of one string, written compactly, is "[" + the literal + "]".
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  const QString written = QString::fromUtf8(json.mid(1, json.size() - 2));
  // JSON lets these stand unescaped (U+0085 and the two separators), but they end a line for
  // some readers: each is written as its escape.
  QString literal;
  literal.reserve(written.size());
  for (const QChar c : written)
    if (endsPromptLine(c))
      literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
      literal += c;
  return literal;
}

QString build(const SessionCard& origin, const QString& text) {
  QStringList lines{QString::fromLatin1(kContextLine),
                    QStringLiteral("- Session name: ") + oneLine(origin.displayName())};
  if (const QString project = origin.projectLabel(); !project.isEmpty())
    lines.append(QStringLiteral("- Project: ") + oneLine(project));
  if (const QString cwd = origin.cwd(); !cwd.isEmpty()) lines.append(QStringLiteral("- Working directory: ") + oneLine(cwd));
  if (origin.usage && origin.usage->title && !origin.usage->title->isEmpty())
    lines.append(QStringLiteral("- What it is working on: ") + oneLine(*origin.usage->title));
  if (const auto address = origin.address())
    lines.append(QStringLiteral("- You can reach it directly with SendMessage({to: ") + jsonLiteral(*address) +
                 QStringLiteral(", ...})."));
  else
    lines.append(QString::fromLatin1(kUnreachableLine));
  return lines.join(u'\n') + QStringLiteral("\n\n") + text;
}

}  // namespace SessionPromptBuilder
