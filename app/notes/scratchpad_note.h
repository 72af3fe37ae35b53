// The metadata of one scratchpad note, as `index.json` lists it.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

struct ScratchpadNote {
  QString id;           // also the file name, <id>.md
  QString title;        // the text's first heading, else the fallback given when it was written
  QString cwd;          // the folder of the card it was minted for; empty when unknown
  QDateTime updatedAt;  // UTC, whole seconds
  qsizetype chars = 0;  // user-perceived characters of the text
  QStringList topHeadings;  // titles of the level 1 and 2 headings, in order, at most 12

  bool operator==(const ScratchpadNote&) const = default;

  QJsonObject toJson() const;
  // None unless every key is present with its type and the date is in the strict form.
  static std::optional<ScratchpadNote> fromJson(const QJsonValue& value);
};
